// A clickable view showing pictures under int keys, painted in key order:
// each from a ready image, from encoded bytes or from a URL downloaded
// through the service core. Pictures are scaled to a common or a per-key
// size and placed by alignment. A download's reply is dropped when the
// view is gone or the key got another picture meanwhile. UI thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "base/memory/weak_ptr.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/insets.h"
#include "ui/gfx/native_widget_types.h"
#include "ui/views/controls/button/custom_button.h"

class KessamoImageView : public views::CustomButton {
 public:
  enum Alignment { ALIGN_LEADING = 0, ALIGN_CENTER = 1, ALIGN_TRAILING = 2 };

  struct ImageItem {
    ImageItem();
    ~ImageItem();

    // Holds the item's key; replaced to cancel a pending download.
    std::shared_ptr<int> request_token;
    bool url_pending = false;
    std::string url;
    gfx::ImageSkia static_image;
    gfx::ImageSkia static_image_scaled;
    gfx::ImageSkia dynamic_image;
    gfx::ImageSkia dynamic_image_scaled;
    gfx::Insets insets;
    bool own_size_set = false;
    gfx::Size own_size;
    int horizontal_alignment = ALIGN_CENTER;
    int vertical_alignment = ALIGN_CENTER;
  };

  explicit KessamoImageView(views::ButtonListener* listener);
  ~KessamoImageView() override;

  // Pictures ---------------------------------------------------------------
  void SetImage(const gfx::ImageSkia& image, int key);
  // Replaces the item's picture and cancels its pending download.
  void SetDecodedImage(const gfx::ImageSkia& image, int key);
  void SetImageData(const void* bytes, size_t length, int key);
  void SetImageUrl(const std::string& url, int key);

  // Size and placement -------------------------------------------------------
  // Every picture scaled to |size|, which is also the preferred size.
  void SetImageSize(const gfx::Size& size);
  void SetItemSize(const gfx::Size& size, int key);
  void SetItemHorizontalAlignment(int alignment, int key);
  void SetItemVerticalAlignment(int alignment, int key);
  void set_cursor(gfx::NativeCursor cursor) { cursor_ = cursor; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  gfx::NativeCursor GetCursor(const ui::MouseEvent& event) override;

 protected:
  // The picture to keep for |key|; subclasses may change it.
  virtual gfx::ImageSkia ProcessImage(const gfx::ImageSkia& image, int key, bool is_static);

  ImageItem* GetItem(int key);

  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  void OnImageDownloaded(std::weak_ptr<int> token, bool ok, const std::string& bytes);
  // Reports a changed preferred size to the parent, then repaints.
  void UpdateAfterChange(const gfx::Size& old_preferred_size);
  void PaintItem(gfx::Canvas* canvas, const gfx::Rect& area, ImageItem* item);

  gfx::NativeCursor cursor_ = gfx::kNullCursor;
  bool fixed_size_set_ = false;
  gfx::Size fixed_size_;
  std::map<int, ImageItem> items_;

  base::WeakPtrFactory<KessamoImageView> weak_factory_{this};
};

// One drawn overlay item: composes the texts, images and colours of its
// record by kind and rasterises them once into a bitmap of its own, which
// the scroll thread then only copies.
//
// One thread at a time works on a stamp (the draw thread, then the scroll
// thread); the reference count is the only state they share. Pango layouts
// belong to the thread that made them, so a stamp that is sized, rendered
// or released on another thread than the one that built its layouts builds
// them again there first (the fetched and decoded images are kept).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "base/memory/ref_counted.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp_data.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/surface_ref.h"

class ImageFetcher;
class ImageStub;
class Sculptor;
class TextLayout;

class DanmakuStamp : public base::RefCountedThreadSafe<DanmakuStamp> {
 public:
  // `width` in pixels (the pane's width); `fetcher` must outlive the stamp.
  DanmakuStamp(const DanmakuStampData& data, int width, ImageFetcher* fetcher);
  DanmakuStamp(const DanmakuStamp&) = delete;
  DanmakuStamp& operator=(const DanmakuStamp&) = delete;

  void BuildLayouts(bool show_gift_icon);
  void SetFontSize(int size);
  void SetShowGiftIcon(bool show);
  void Render(int opacity, int theme, bool hardware);
  // Keeps what Render would draw with but draws nothing yet, and lets the
  // bitmap go: an item far below a pane that lags behind a burst needs no
  // pixels until it scrolls near. RenderIfDeferred draws it then.
  void DeferRender(int opacity, int theme, bool hardware);
  void DeferRender() { DeferRender(opacity_, theme_, hardware_); }
  void RenderIfDeferred();
  bool render_deferred() const { return render_deferred_; }
  void ReleaseDeviceResources();
  void ScrollBy(int dy) { y_ -= dy; }
  void Draw(Sculptor* canvas);

  int width() const { return width_; }
  int height() const { return height_; }
  int y() const { return y_; }
  void set_y(int y) { y_ = y; }
  void set_height_for_testing(int height) {
    height_ = height;
    laid_out_ = true;
  }
  bool hardware() const { return hardware_; }
  const DanmakuStampData& data() const { return data_; }
  const SurfaceRef& bitmap() const { return bitmap_; }
  bool bitmap_valid() const { return bitmap_valid_; }

  // The layouts, for tests (null when the kind does not use them).
  TextLayout* main_layout() const { return main_.get(); }
  TextLayout* header_layout() const { return header_.get(); }
  TextLayout* detail_layout() const { return detail_.get(); }
  TextLayout* worth_layout() const { return worth_.get(); }

 private:
  friend class base::RefCountedThreadSafe<DanmakuStamp>;
  ~DanmakuStamp();

  bool InGiftPane() const;
  float WidthDip() const;
  float HeightDip() const;
  // Builds the layouts again when this thread did not build them.
  void AdoptCurrentThread();

  // Fetch-once helpers.
  SurfaceRef IconImage(int builtin_key);
  SurfaceRef GiftImage();
  SurfaceRef CoinImage(int builtin_key);

  void BuildComment();
  void BuildCombo(bool icon);
  void BuildGift(bool icon);
  void BuildGuardBuy(bool icon);
  // Name, action, the icon on "*", `subject`, then `highlight` in the
  // worth colour.
  void BuildIconLine(bool icon, const base::string16& subject, const base::string16& highlight,
                     const SurfaceRef& image);
  void BuildGiftPane(bool icon);
  void BuildWelcome(bool icon);

  void ApplyFontSize(int size);
  void DrawKind(Sculptor* canvas, int theme, int opacity);
  void DrawComment(Sculptor* canvas, int theme, int opacity);
  void DrawGiftPane(Sculptor* canvas, int theme);

  DanmakuStampData data_;
  const int width_;
  int height_ = 0;
  int y_ = 0;
  ImageFetcher* const fetcher_;

  int name_start_ = 0;
  int title_start_ = 0;
  int title_length_ = 0;
  int highlight_start_ = 0;
  int highlight_length_ = 0;

  bool icon_fetched_ = false;
  std::string icon_bytes_;
  SurfaceRef icon_image_;
  bool coin_fetched_ = false;
  std::string coin_bytes_;
  SurfaceRef coin_image_;
  bool badge_fetched_ = false;
  SurfaceRef badge_image_;

  std::unique_ptr<TextLayout> main_;
  std::unique_ptr<TextLayout> header_;
  std::unique_ptr<TextLayout> detail_;
  std::unique_ptr<TextLayout> worth_;
  std::unique_ptr<ImageStub> badge_;
  std::thread::id layout_thread_;
  bool layouts_built_ = false;

  SurfaceRef bitmap_;
  bool bitmap_valid_ = false;
  int opacity_ = 255;
  int theme_ = 0;
  bool hardware_ = false;
  bool render_deferred_ = false;
  bool laid_out_ = false;
  int font_size_ = 14;
  bool show_gift_icon_ = true;
};

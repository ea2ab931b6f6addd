#ifndef UI_VIEWS_CONTROLS_IMAGE_VIEW_H_
#define UI_VIEWS_CONTROLS_IMAGE_VIEW_H_

#include "base/strings/string16.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/views/view.h"

namespace views {

// Shows an image at its own size, or scaled to a set size, aligned inside
// the view. A view that is not interactive lets events through.
class ImageView : public View {
 public:
  enum Alignment { LEADING = 0, CENTER, TRAILING };

  static const char kViewClassName[];

  ImageView();
  ~ImageView() override;

  void SetImage(const gfx::ImageSkia& image);
  // A null pointer clears the image.
  void SetImage(const gfx::ImageSkia* image);
  const gfx::ImageSkia& GetImage() const { return image_; }

  // The image is drawn scaled to |image_size|.
  void SetImageSize(const gfx::Size& image_size);
  void ResetImageSize();
  // Where the image is drawn, in view coordinates.
  gfx::Rect GetImageBounds() const;

  void SetHorizontalAlignment(Alignment alignment);
  void SetVerticalAlignment(Alignment alignment);

  void set_interactive(bool interactive) { interactive_ = interactive; }
  void SetTooltipText(const string16& tooltip) { tooltip_text_ = tooltip; }

  // View:
  gfx::Size GetPreferredSize() override;
  const char* GetClassName() const override;
  bool HitTestRect(const gfx::Rect& rect) const override;
  bool GetTooltipText(const gfx::Point& p, base::string16* tooltip) const override;

 protected:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  gfx::Size GetImageSize() const;

  gfx::ImageSkia image_;
  bool image_size_set_ = false;
  gfx::Size image_size_;
  Alignment horizontal_alignment_ = CENTER;
  Alignment vertical_alignment_ = CENTER;
  bool interactive_ = true;
  string16 tooltip_text_;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_IMAGE_VIEW_H_

// The program's label: an optional leading image, the program's text
// colours, a minimum size and a vertical text alignment. UI thread only.
#pragma once

#include "base/strings/string16.h"
#include "ui/gfx/font.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/controls/label.h"

namespace views {
class ImageView;
}

class OrvelleLabel : public views::Label {
 public:
  enum VerticalAlignment { ALIGN_TOP = 0, ALIGN_DEFAULT = 1, ALIGN_BOTTOM = 2 };

  static constexpr SkColor kDefaultTextColor = 0xFF798CA7;
  static constexpr SkColor kDefaultDisabledTextColor = 0xFFCBCBCB;
  // The alpha of a disabled colour derived from its normal colour.
  static constexpr int kDisabledAlpha = 0x4C;
  // Space between the leading image and the text.
  static constexpr int kImageSpacing = 5;

  OrvelleLabel();
  explicit OrvelleLabel(const base::string16& text);
  OrvelleLabel(const base::string16& text, const gfx::Font& font);
  ~OrvelleLabel() override;

  // The enabled colour, and the same colour at alpha 0x4C when disabled.
  void SetTextColor(SkColor color);
  SkColor text_color() const { return text_color_; }
  // The enabled colour becomes the stored colour at |alpha|.
  void SetTextAlpha(int alpha);

  void SetImage(const gfx::ImageSkia* image);
  void SetImage(const gfx::ImageSkia& image);
  // Used only when both sides are non-zero.
  void SetMinimumSize(int width, int height);

  // Set directly by the views that need them.
  int vertical_alignment_ = ALIGN_DEFAULT;
  bool fit_parent_width_ = false;
  bool no_subpixel_rendering_ = false;

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

 protected:
  // views::Label:
  void PaintText(gfx::Canvas* canvas, const base::string16& text,
                 const gfx::Rect& text_bounds, int flags) override;

 private:
  friend class OrvelleLabelTest;

  void Init();
  bool HasImage() const;
  // What PaintText draws and where.
  void ComputePaintedText(const base::string16& text, const gfx::Rect& text_bounds,
                          int flags, base::string16* painted, gfx::Rect* bounds) const;

  views::ImageView* image_view_ = nullptr;
  int min_width_ = 0;
  int min_height_ = 0;
  SkColor text_color_ = kDefaultTextColor;
};

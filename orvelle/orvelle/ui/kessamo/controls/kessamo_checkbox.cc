/*
 * Gives check boxes and radio buttons the program's images, colours and fonts through shared
 * helpers. The plain check box and radio button are only styled and leave drawing to their base
 * classes. The swatch and the picture option clear the box images and paint themselves, adding a
 * mark in the top right corner while checked, so their SetChecked overrides also schedule a
 * repaint.
 */
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"

#include <algorithm>

#include "orvelle/orvelle/ui/controls/button_states.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"

namespace {

using State = views::CustomButton::ButtonState;

constexpr SkColor kTextColor = 0xFF8D9AA4;
constexpr SkColor kDisabledTextColor = 0x4C8D9AA4;
constexpr SkColor kCaptionColor = 0xFFA1B2BF;
constexpr SkColor kNoPictureFrame = 0xFF888888;
constexpr int kSwatchRadius = 4;

// Box images: unchecked normal and disabled, unchecked hovered and
// pressed, checked in every state.
void SetBoxImages(views::Checkbox* box, int unchecked, int unchecked_hover, int checked) {
  for (State state : kButtonStates) {
    // Hovered and pressed share one image, and this matters only while unchecked; the checked
    // image is the same in each state.
    bool hot = state == views::CustomButton::STATE_HOVERED ||
               state == views::CustomButton::STATE_PRESSED;
    box->SetCustomImage(false, state, *GetImageSkiaNamed(hot ? unchecked_hover : unchecked));
    box->SetCustomImage(true, state, *GetImageSkiaNamed(checked));
  }
}

void StyleBox(views::Checkbox* box) {
  box->SetFont(kFontPrimary);
  // A null painter means no focus rectangle is drawn.
  box->SetFocusPainter(nullptr);
  for (State state : kButtonStates)
    box->SetTextColor(state, state == views::CustomButton::STATE_DISABLED ? kDisabledTextColor
                                                                         : kTextColor);
}

// Drawn buttons show no box.
void ClearBoxImages(views::Checkbox* box) {
  for (State state : kButtonStates) {
    // Empty images replace the box for both the checked and unchecked sets in each state.
    box->SetCustomImage(false, state, gfx::ImageSkia());
    box->SetCustomImage(true, state, gfx::ImageSkia());
  }
  box->SetFocusPainter(nullptr);
}

const gfx::ImageSkia& SelectionMark() { return *GetImageSkiaNamed(IDR_SELECTION_MARK); }

void PaintSelectionMark(gfx::Canvas* canvas, int view_width) {
  const gfx::ImageSkia& mark = SelectionMark();
  if (!mark.isNull())
    canvas->DrawImageInt(mark, view_width - mark.width(), 0);
}

int SampleWidth() {
  // Measured once, on first use, and reused by the size and paint code.
  static const int width = GetSampleTextWidth(kFontPrimary);
  return width;
}

}  // namespace

KessamoCheckbox::KessamoCheckbox(const base::string16& text) : views::Checkbox(text) {
  StyleBox(this);
  SetBoxImages(this, IDR_CHECKBOX_UNCHECKED, IDR_CHECKBOX_UNCHECKED_HOVER, IDR_CHECKBOX_CHECKED);
}

KessamoCheckbox::~KessamoCheckbox() = default;

KessamoRadioButton::KessamoRadioButton(const base::string16& text, int group)
    : OrvelleRadioButton(text, group) {
  StyleBox(this);
  SetBoxImages(this, IDR_RADIO_UNCHECKED, IDR_RADIO_UNCHECKED_HOVER, IDR_RADIO_CHECKED);
}

KessamoRadioButton::~KessamoRadioButton() = default;

KessamoColorRadioButton::KessamoColorRadioButton(int group, int value)
    : OrvelleRadioButton(base::string16(), group), value_(value) {
  ClearBoxImages(this);
}

KessamoColorRadioButton::~KessamoColorRadioButton() = default;

void KessamoColorRadioButton::SetChecked(bool checked) {
  OrvelleRadioButton::SetChecked(checked);
  // The mark is painted by OnPaint, so a change of the checked state needs a repaint to show.
  SchedulePaint();
}

gfx::Size KessamoColorRadioButton::GetPreferredSize() {
  return gfx::Size(4 * SampleWidth(), kFontPrimary.GetHeight() + 10);
}

void KessamoColorRadioButton::OnPaint(gfx::Canvas* canvas) {
  SkPaint paint;
  paint.setAntiAlias(true);
  // The value is stored as an int; the cast gives back the same 32 bits as an ARGB colour, alpha
  // included.
  paint.setColor(static_cast<SkColor>(value_));
  canvas->DrawRoundRect(GetContentsBounds(), kSwatchRadius, paint);
  if (checked())
    PaintSelectionMark(canvas, width());
}

KessamoImageRadioButton::KessamoImageRadioButton(int group)
    : OrvelleRadioButton(base::string16(), group) {
  ClearBoxImages(this);
  SetFont(kFontPx12);
}

KessamoImageRadioButton::~KessamoImageRadioButton() = default;

void KessamoImageRadioButton::SetOptionImageAndText(const gfx::ImageSkia& image,
                                                    const base::string16& text) {
  option_image_ = image;
  caption_ = text;
  PreferredSizeChanged();
  SchedulePaint();
}

void KessamoImageRadioButton::SetChecked(bool checked) {
  // Setting the present state again does nothing, so it neither reaches the base class nor
  // repaints.
  if (checked == this->checked())
    return;
  OrvelleRadioButton::SetChecked(checked);
  SchedulePaint();
}

gfx::Size KessamoImageRadioButton::GetPreferredSize() {
  static const int font_height = kFontPrimary.GetHeight();
  int s = SampleWidth();
  // With no picture, space is kept for an empty frame. For a sample width of 10 and a font height
  // of 20 that gives 50 x 60; a 60 x 40 picture gives 60 x 60.
  if (option_image_.empty())
    return gfx::Size(5 * s, 4 * s + font_height);
  return gfx::Size(std::max(5 * s, option_image_.width()), option_image_.height() + font_height);
}

void KessamoImageRadioButton::NotifyClick(const ui::Event& event) {
  // Unlike a kit radio button, a picture option can be unchosen again.
  SetChecked(!checked());
  RequestFocus();
  // Calls LabelButton directly, past the radio button's own click handling, which would choose the
  // option again after it was cleared. The state has already changed, so a listener told of the
  // click reads the new one.
  views::LabelButton::NotifyClick(event);
}

void KessamoImageRadioButton::OnPaint(gfx::Canvas* canvas) {
  int font_height = GetFont().GetHeight();
  if (!option_image_.empty()) {
    // Centred across the view and set against the top: a 60 wide picture in an 80 wide view starts
    // at 10.
    canvas->DrawImageInt(option_image_, (width() - option_image_.width()) / 2, 0);
  } else {
    // The frame is as high as the space GetPreferredSize reserves for a missing picture.
    canvas->DrawRect(gfx::Rect(0, 0, width(), 4 * SampleWidth()), kNoPictureFrame);
  }
  if (!caption_.empty()) {
    canvas->DrawStringRectWithFlags(caption_, GetFont(), kCaptionColor,
                                    gfx::Rect(0, height() - font_height, width(), font_height),
                                    gfx::Canvas::TEXT_ALIGN_CENTER);
  }
  if (checked())
    PaintSelectionMark(canvas, width());
}

void KessamoImageRadioButton::OnFocus() {
  OrvelleRadioButton::OnFocus();
  SchedulePaint();
}

/*
 * Builds a button out of two child views, an ImageView and a Label, and keeps them in step with
 * the button state. Images and colours are stored per state here; StateChanged and UpdateImage
 * push the current ones into the children, which do the drawing. GetPreferredSize combines the
 * children's sizes and remembers the largest result in min_size_, while Layout divides the space
 * actually given, serving the image first.
 */
#include "ui/views/controls/button/label_button.h"

#include <algorithm>

#include "ui/base/accelerators/accelerator.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/gfx/canvas.h"
#include "ui/views/controls/image_view.h"

namespace views {
namespace {

constexpr SkColor kTextColor = 0xFF222222;
constexpr SkColor kDisabledTextColor = 0xFF9A9A9A;
// The plain framed look of STYLE_BUTTON, per state.
constexpr SkColor kButtonFill[] = {0xFFF2F2F2, 0xFFFAFAFA, 0xFFDCDCDC, 0xFFF2F2F2};
constexpr SkColor kButtonFrame = 0xFFA0A0A0;
constexpr SkColor kDefaultButtonFrame = 0xFF4A7BD0;
constexpr int kButtonPadding = 6;

}  // namespace

const char LabelButton::kViewClassName[] = "LabelButton";

LabelButton::LabelButton(ButtonListener* listener, const string16& text)
    : CustomButton(listener), image_(new ImageView), label_(new Label(text)) {
  // Makes the image fail hit tests, so that events over it reach the button.
  image_->set_interactive(false);
  AddChildView(image_);
  // The state colours are to be shown exactly as set, not adjusted for contrast with a background.
  label_->SetAutoColorReadabilityEnabled(false);
  label_->SetHorizontalAlignment(Label::ALIGN_LEFT);
  AddChildView(label_);
  // The colour array has no initializer, so it is filled here, and the label gets the same values
  // because StateChanged has not run yet.
  for (int i = 0; i < STATE_COUNT; ++i)
    button_state_colors_[i] = i == STATE_DISABLED ? kDisabledTextColor : kTextColor;
  label_->SetEnabledColor(kTextColor);
  label_->SetDisabledColor(kDisabledTextColor);
}

LabelButton::~LabelButton() = default;

const gfx::ImageSkia& LabelButton::GetImage(ButtonState for_state) {
  if (for_state != STATE_NORMAL && button_state_images_[for_state].isNull())
    return button_state_images_[STATE_NORMAL];
  return button_state_images_[for_state];
}

void LabelButton::SetImage(ButtonState for_state, const gfx::ImageSkia& image) {
  button_state_images_[for_state] = image;
  // Needed for any state: a new normal image also changes what a state without its own image
  // shows.
  UpdateImage();
}

const string16& LabelButton::GetText() const { return label_->text(); }

void LabelButton::SetText(const string16& text) {
  SetAccessibleName(text);
  label_->SetText(text);
  PreferredSizeChanged();
}

void LabelButton::SetTextColor(ButtonState for_state, SkColor color) {
  button_state_colors_[for_state] = color;
  // The label keeps the disabled colour separately, so it can be passed on at once. Other colours
  // share the label's one enabled slot and wait in the array until StateChanged finds their state
  // current.
  if (for_state == STATE_DISABLED)
    label_->SetDisabledColor(color);
  else if (for_state == state())
    label_->SetEnabledColor(color);
}

void LabelButton::SetTextMultiLine(bool multi_line) {
  label_->SetMultiLine(multi_line);
  PreferredSizeChanged();
}

const gfx::Font& LabelButton::GetFont() const { return label_->font(); }

void LabelButton::SetFont(const gfx::Font& font) {
  label_->SetFont(font);
  PreferredSizeChanged();
}

void LabelButton::SetHorizontalAlignment(Label::Alignment alignment) {
  horizontal_alignment_ = alignment;
  InvalidateLayout();
}

void LabelButton::SetIsDefault(bool is_default) {
  // Keeps the Enter accelerator from being added twice, or removed when it was never added.
  if (is_default == is_default_)
    return;
  is_default_ = is_default;
  ui::Accelerator accel(ui::VKEY_RETURN, 0);
  is_default_ ? AddAccelerator(accel) : RemoveAccelerator(accel);
  SchedulePaint();
}

void LabelButton::SetStyle(ButtonStyle style) {
  style_ = style;
  // Replaces an alignment set earlier, so a caller wanting another one must set it after the
  // style. Going back to STYLE_TEXTBUTTON leaves the centring in place.
  if (style_ == STYLE_BUTTON)
    SetHorizontalAlignment(Label::ALIGN_CENTER);
  PreferredSizeChanged();
  SchedulePaint();
}

gfx::Size LabelButton::GetPreferredSize() {
  // Measure on one line: a wrapped label's size depends on the width given.
  gfx::Size size = label_->GetPreferredSize();
  gfx::Size image_size = image_->GetPreferredSize();
  if (!image_size.IsEmpty()) {
    // A 40x15 label and a 16x16 image give 61x16; without label width the spacing is dropped.
    size.Enlarge(image_size.width() + (size.width() ? kSpacing : 0), 0);
    size.set_height(std::max(size.height(), image_size.height()));
  }
  gfx::Insets insets = GetInsets();
  size.Enlarge(insets.width(), insets.height());
  // Adds 12 to the width and 6 to the height. This is not part of the insets, so Layout sees it as
  // free space: 61 wide content in 73 is centred at 6.
  if (style_ == STYLE_BUTTON)
    size.Enlarge(2 * kButtonPadding, kButtonPadding);

  // Grow monotonically, so that a text change never shrinks the button.
  size.SetToMax(min_size_);
  // Stored before the maximum is applied, so raising the maximum later brings back the full size.
  min_size_ = size;
  if (max_size_.width() > 0)
    size.set_width(std::min(max_size_.width(), size.width()));
  if (max_size_.height() > 0)
    size.set_height(std::min(max_size_.height(), size.height()));
  return size;
}

void LabelButton::Layout() {
  gfx::Rect child_area = GetContentsBounds();
  gfx::Size image_size = image_->GetPreferredSize();
  image_size.SetToMin(child_area.size());
  int spacing = image_size.width() > 0 && !label_->text().empty() ? kSpacing : 0;
  // The label gets what the image leaves, and the clamp matters when that is negative: 18 - 16 - 5
  // gives 0.
  int label_width = std::max(0, child_area.width() - image_size.width() - spacing);
  // The label takes the full height because it centres its text vertically itself.
  gfx::Size label_size(std::min(label_width, label_->GetPreferredSize().width()),
                       child_area.height());
  int content_width = image_size.width() + spacing + label_size.width();

  int x = child_area.x();
  if (horizontal_alignment_ == Label::ALIGN_CENTER)
    x += (child_area.width() - content_width) / 2;
  else if (horizontal_alignment_ == Label::ALIGN_RIGHT)
    x = child_area.right() - content_width;
  image_->SetBounds(x, child_area.y() + (child_area.height() - image_size.height()) / 2,
                    image_size.width(), image_size.height());
  label_->SetBounds(x + image_size.width() + spacing, child_area.y(), label_size.width(),
                    label_size.height());
  View::Layout();
}

const char* LabelButton::GetClassName() const { return kViewClassName; }

void LabelButton::StateChanged() {
  // The enabled colour is left alone when disabled, since the label then switches to its own
  // disabled colour.
  if (state() != STATE_DISABLED)
    label_->SetEnabledColor(button_state_colors_[state()]);
  label_->SetEnabled(state() != STATE_DISABLED);
  UpdateImage();
}

void LabelButton::OnPaint(gfx::Canvas* canvas) {
  if (style_ == STYLE_BUTTON) {
    gfx::Rect bounds = GetLocalBounds();
    // The colour table is indexed by state, so its order must follow ButtonState. The fill goes
    // first to stay beneath whatever View::OnPaint draws.
    canvas->FillRect(bounds, kButtonFill[state()]);
    canvas->DrawRect(bounds, is_default_ ? kDefaultButtonFrame : kButtonFrame);
  }
  View::OnPaint(canvas);
}

void LabelButton::UpdateImage() {
  // Must be read before the image is replaced, or the size change would go unnoticed.
  gfx::Size old_size = image_->GetPreferredSize();
  image_->SetImage(GetImage(state()));
  if (image_->GetPreferredSize() != old_size)
    PreferredSizeChanged();
  InvalidateLayout();
  SchedulePaint();
}

}  // namespace views

/*
 * Stacks an image over a caption and switches both with the button's state. The setters keep
 * images and colours per state, and ShowState puts those of the current state into the two child
 * views. Measuring and layout use the children's preferred sizes, so they follow the image that
 * ShowState set last.
 */
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_image_text_button.h"

#include <algorithm>

#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "ui/views/controls/image_view.h"

namespace {

int ImageGap() {
  // Worked out at the first call and then kept for the whole run.
  static const int gap = GetLengthByDPIScale(5);
  return gap;
}

}  // namespace

KessamoImageTextButton::KessamoImageTextButton(views::ButtonListener* listener,
                                               const base::string16& text)
    : views::CustomButton(listener),
      image_view_(new views::ImageView),
      label_(new OrvelleLabel(text, kFontPrimary)) {
  // Leaves mouse events over the image to the button itself.
  image_view_->set_interactive(false);
  AddChildView(image_view_);
  AddChildView(label_);
  ShowState();
}

KessamoImageTextButton::~KessamoImageTextButton() = default;

void KessamoImageTextButton::SetImage(ButtonState state, const gfx::ImageSkia& image) {
  images_[state] = image;
  // Only a null pressed image is filled, so a second hovered image does not replace the one filled
  // in before.
  if (state == STATE_HOVERED && images_[STATE_PRESSED].isNull())
    images_[STATE_PRESSED] = image;
  ShowState();
  PreferredSizeChanged();
  Layout();
}

void KessamoImageTextButton::SetTextColor(ButtonState state, SkColor color) {
  text_colors_[state] = color;
  ShowState();
}

void KessamoImageTextButton::SetText(const base::string16& text) {
  SetLabelText(text);
  PreferredSizeChanged();
}

void KessamoImageTextButton::SetLabelText(const base::string16& text) { label_->SetText(text); }

gfx::Size KessamoImageTextButton::GetPreferredSize() {
  gfx::Size image = image_view_->GetPreferredSize();
  gfx::Size label = label_->GetPreferredSize();
  return gfx::Size(std::max(image.width(), label.width()),
                   image.height() + ImageGap() + label.height());
}

void KessamoImageTextButton::Layout() {
  gfx::Size image = image_view_->GetPreferredSize();
  gfx::Size label = label_->GetPreferredSize();
  // Placed from the bottom up. With height 60, a caption 15 high, a gap of 5 and an image 30 high,
  // the caption starts at 45 and the image at 10.
  int label_y = height() - label.height();
  label_->SetBounds((width() - label.width()) / 2, label_y, label.width(), label.height());
  image_view_->SetBounds((width() - image.width()) / 2, label_y - ImageGap() - image.height(),
                         image.width(), image.height());
}

void KessamoImageTextButton::StateChanged() { ShowState(); }

void KessamoImageTextButton::ShowState() {
  const gfx::ImageSkia& image = images_[state()];
  image_view_->SetImage(image.isNull() ? images_[STATE_NORMAL] : image);
  label_->SetTextColor(text_colors_[state()]);
}

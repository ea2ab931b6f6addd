/*
 * Shows its state image either through the base class or stretched to the bounds, and plays a GIF
 * by taking each frame in as that image. PlayGif makes a player that holds a plain pointer back to
 * the button; the player calls OnImageChanged at load and again for later frames, which replaces
 * the image of each state and repaints. StopGif cuts that link and has to run before the button
 * goes away. In stretch mode painting uses a prepared image, kept until its source, the button's
 * size or the round setting changes.
 */
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"

#include "orvelle/orvelle/ui/image_util/image_util.h"
#include "ui/base/cursor/cursor.h"
#include "ui/base/layout.h"
#include "ui/gfx/display.h"
#include "ui/gfx/canvas.h"

OrvelleImageButton::OrvelleImageButton(views::ButtonListener* listener)
    : views::ImageButton(listener) {
  SetImageAlignment(ALIGN_CENTER, ALIGN_MIDDLE);
  SetFocusPainter(nullptr);
}

OrvelleImageButton::~OrvelleImageButton() {
  // The player's pointer to this button is not a counted reference, so it has to be cleared before
  // the button's memory goes.
  StopGif();
}

void OrvelleImageButton::SetFixedSize(int width, int height) {
  fixed_size_set_ = true;
  fixed_size_ = gfx::Size(width, height);
  PreferredSizeChanged();
}

void OrvelleImageButton::SetStretch(bool stretch) {
  stretch_ = stretch;
  SchedulePaint();
}

void OrvelleImageButton::SetRoundImage(bool round) {
  round_image_ = round;
  SchedulePaint();
}

void OrvelleImageButton::SetGifLoop(bool loop) {
  gif_loop_ = loop;
  if (gif_render_)
    gif_render_->SetLoop(loop);
}

bool OrvelleImageButton::PlayGif(const uint8_t* bytes, size_t size, bool keep_buffer) {
  // A player refuses a second load, so each call makes a new one, after the old one is cut off so
  // that two never feed the button.
  StopGif();
  gif_render_ = new OrvelleImageRender(this);
  // Nothing is loaded yet, so this only records the flag; the load applies it once the GIF is
  // ready.
  gif_render_->SetLoop(gif_loop_);
  return gif_render_->LoadImage(bytes, size, keep_buffer) != OrvelleImageRender::kStateNone;
}

void OrvelleImageButton::StopGif() {
  if (!gif_render_)
    return;
  // Posted frames may keep the player alive after our reference goes; with its delegate forgotten
  // they no longer reach this button.
  gif_render_->Detach();
  gif_render_ = nullptr;
}

void OrvelleImageButton::OnImageChanged(const gfx::ImageSkia* image) {
  // Null becomes an empty image, which clears the picture in each state.
  gfx::ImageSkia shown = image ? *image : gfx::ImageSkia();
  for (int state = STATE_NORMAL; state < STATE_COUNT; ++state)
    SetImage(static_cast<ButtonState>(state), &shown);
  SchedulePaint();
}

gfx::Size OrvelleImageButton::GetPreferredSize() {
  if (fixed_size_set_)
    return fixed_size_;
  gfx::Size size = views::ImageButton::GetPreferredSize();
  // GIFs are drawn for 200% displays: at 100% they show at half their size.
  static const bool at_100_percent =
      ui::GetSupportedScaleFactor(gfx::Display::GetDeviceScaleFactor()) == ui::SCALE_FACTOR_100P;
  // A 49x30 GIF asks for 24x15 here, while a PNG or JPEG loaded through PlayGif keeps its full
  // size.
  if (gif_render_ && gif_render_->state() == OrvelleImageRender::kStateGIF && at_100_percent)
    size.SetSize(size.width() / 2, size.height() / 2);
  return size;
}

void OrvelleImageButton::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::ImageButton::ViewHierarchyChanged(details);
  if (!details.is_add && details.child == this)
    StopGif();
}

gfx::NativeCursor OrvelleImageButton::GetCursor(const ui::MouseEvent& event) {
  if (!enabled())
    return gfx::kNullCursor;
  if (cursor_ != gfx::kNullCursor)
    return cursor_;
  return ui::kCursorHand;
}

void OrvelleImageButton::OnPaint(gfx::Canvas* canvas) {
  if (!stretch_) {
    views::ImageButton::OnPaint(canvas);
    return;
  }
  PaintStretched(canvas);
}

void OrvelleImageButton::PaintStretched(gfx::Canvas* canvas) {
  views::View::OnPaint(canvas);
  auto draw_stretched = [&](const gfx::ImageSkia& image) {
    if (!image.empty())
      canvas->DrawImageInt(image, 0, 0, image.width(), image.height(), 0, 0, width(), height(),
                           true);
  };
  draw_stretched(background_image_);
  gfx::Point position;
  const gfx::ImageSkia& image = GetStretchedStateImage(&position);
  if (!image.isNull())
    canvas->DrawImageInt(image, position.x(), position.y());
  draw_stretched(overlay_image_);
}

const gfx::ImageSkia& OrvelleImageButton::GetStretchedStateImage(gfx::Point* position) {
  gfx::ImageSkia source = GetImageToPaint();
  // Holding the source keeps its storage alive, so an equal backing object means the same picture
  // and not a new one at a reused address.
  bool cached = source.BackedBySameObjectAs(painted_source_) && painted_size_ == size() &&
                painted_round_ == round_image_;
  if (!cached) {
    painted_source_ = source;
    painted_size_ = size();
    painted_round_ = round_image_;
    painted_image_ = gfx::ImageSkia();
    painted_position_ = gfx::Point();
    if (round_image_) {
      painted_image_ = orvelle::CreateRoundImage(source, size());
      // A circle 40 pixels wide in a button 100 wide starts at x = 30.
      painted_position_ = gfx::Point((width() - painted_image_.width()) / 2,
                                     (height() - painted_image_.height()) / 2);
    } else {
      gfx::Rect placed;
      painted_image_ = orvelle::ResizeImage(source, GetLocalBounds(), &placed);
      painted_position_ = placed.origin();
    }
  }
  *position = painted_position_;
  return painted_image_;
}

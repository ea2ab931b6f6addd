/*
 * Paints the title bar's image buttons and runs the avatar button, whose hover opens the user info
 * bubble. Leaving the normal state calls ShowUserInfoBubble with the picture as anchor. The arrow
 * does not follow that call: it follows the shown and hidden notifications, which set
 * bubble_shown_ and schedule a repaint. The button listens for them from being added to a parent
 * until it is removed.
 */
#include "orvelle/orvelle/ui/titlebar/titlebar_buttons.h"

#include <algorithm>

#include "base/logging.h"
#include "base/notification/notification_service.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/titlebar/orvelle_user_info_frame.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/views/controls/image_view.h"

// TitleBarButton -------------------------------------------------------------------

TitleBarButton::TitleBarButton(views::ButtonListener* listener) : views::ImageButton(listener) {}

TitleBarButton::~TitleBarButton() = default;

void TitleBarButton::SetImage(ButtonState state, const gfx::ImageSkia* image) {
  DCHECK(state == STATE_NORMAL) << "state == Button::STATE_NORMAL";
  for (ButtonState each : {STATE_NORMAL, STATE_HOVERED, STATE_PRESSED})
    views::ImageButton::SetImage(each, image);
}

void TitleBarButton::OnPaint(gfx::Canvas* canvas) {
  // The wash goes down before the image, so the image stays on top of it.
  if (state() != STATE_NORMAL)
    canvas->FillRect(GetLocalBounds(), kHotFillColor);
  views::ImageButton::OnPaint(canvas);
}

// TitleBarAvatarButton ------------------------------------------------------------

namespace {

constexpr int kArrowGap = 4;
constexpr SkColor kRingColor = 0x80FFFFFF;

}  // namespace

TitleBarAvatarButton::TitleBarAvatarButton() : views::CustomButton(nullptr) {
  // The maximum keeps the diameter from going negative when the frame image is less than 12 pixels
  // high.
  diameter_ = std::max(0, GetImageSkiaNamed(IDR_MAIN_TITLEBAR_AVATAR_FRAME)->height() - 12);
  // Room for the wider of the two arrows, so the preferred size stays the same when the arrow
  // flips.
  arrow_width_ = std::max(GetImageSkiaNamed(IDR_MAIN_TITLEBAR_ARROW_DOWN)->width(),
                          GetImageSkiaNamed(IDR_MAIN_TITLEBAR_ARROW_UP)->width());
  avatar_view_ = new views::ImageView;
  AddChildView(avatar_view_);
  // The picture covers most of the button: hovering it hovers the button.
  set_notify_enter_exit_on_child(true);
}

TitleBarAvatarButton::~TitleBarAvatarButton() = default;

gfx::Size TitleBarAvatarButton::GetPreferredSize() {
  return gfx::Size(diameter_ + arrow_width_ + kArrowGap, diameter_);
}

void TitleBarAvatarButton::Layout() {
  // Two pixels less than the diameter leave the ring visible. With diameter 32 and arrow width 8
  // the preferred width is 44, and the picture is 30 wide at x = (44 - 8 - 30 - 4) / 2 = 1.
  const int d = diameter_ - 2;
  avatar_view_->SetBounds((width() - arrow_width_ - d - kArrowGap) / 2, (height() - d) / 2, d, d);
  LogPosition();
}

void TitleBarAvatarButton::OnBoundsChanged(const gfx::Rect& previous_bounds) {
  views::CustomButton::OnBoundsChanged(previous_bounds);
  LogPosition();
}

void TitleBarAvatarButton::LogPosition() {
  // Without a widget there are no screen coordinates to log.
  if (!GetWidget())
    return;
  const gfx::Point centre = avatar_view_->GetBoundsInScreen().CenterPoint();
  if (centre == logged_at_)
    return;
  logged_at_ = centre;
  LOG(INFO) << "Title bar avatar at " << centre.x() << "," << centre.y();
}

void TitleBarAvatarButton::OnPaint(gfx::Canvas* canvas) {
  SkPaint ring;
  ring.setStyle(SkPaint::kStroke_Style);
  ring.setColor(kRingColor);
  ring.setAntiAlias(true);
  canvas->DrawCircle(gfx::Point(diameter_ / 2, diameter_ / 2), diameter_ / 2, ring);
  const gfx::ImageSkia& arrow =
      *GetImageSkiaNamed(bubble_shown_ ? IDR_MAIN_TITLEBAR_ARROW_UP : IDR_MAIN_TITLEBAR_ARROW_DOWN);
  canvas->DrawImageInt(arrow, diameter_ + kArrowGap, (height() - arrow.height()) / 2);
}

void TitleBarAvatarButton::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::CustomButton::ViewHierarchyChanged(details);
  // Also called when a relative is added, such as the picture in the constructor; without this
  // test the observers would be registered again.
  if (details.child != this)
    return;
  if (details.is_add) {
    registrar_.Add(this, orvelle::NOTIFICATION_USER_INFO_VIEW_SHOWN, NotificationService::AllSources());
    registrar_.Add(this, orvelle::NOTIFICATION_USER_INFO_VIEW_HIDDEN, NotificationService::AllSources());
  } else {
    registrar_.RemoveAll();
  }
}

void TitleBarAvatarButton::Observe(int type, const NotificationSource& source, const NotificationDetails& details) {
  // Only two types are registered, so anything but SHOWN is HIDDEN.
  bubble_shown_ = type == orvelle::NOTIFICATION_USER_INFO_VIEW_SHOWN;
  SchedulePaint();
}

void TitleBarAvatarButton::StateChanged() {
  // Going from hovered to pressed calls this again, which is harmless because a second bubble is
  // not opened.
  if (state() != STATE_NORMAL)
    ShowUserInfoBubble(avatar_view_, this);
}

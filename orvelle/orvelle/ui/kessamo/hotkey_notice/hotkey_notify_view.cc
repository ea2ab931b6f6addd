/*
 * Shows a short notice, an image beside a text, in a frameless window at the centre of a given
 * rectangle, then fades it out. Both static functions end in the constructor, which builds and
 * shows the window at once. From there the notice runs by itself: a delayed task starts a
 * repeating timer, and each tick lowers the opacity until the window closes. It needs a current
 * message loop on the calling thread.
 */
#include "orvelle/orvelle/ui/kessamo/hotkey_notice/hotkey_notify_view.h"

#include "base/bind.h"
#include "base/location.h"
#include "base/message_loop/message_loop.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/image_util/round_shapes.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/skia/SkPaint.h"
#include "ui/gfx/canvas.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/controls/label.h"
#include "ui/views/layout/box_layout.h"
#include "ui/views/widget/widget.h"

namespace {

// Used for the border on both axes and for the space between image and text.
constexpr int kMargin = 12;
constexpr int kCornerRadius = 5;
// Colours are ARGB: an alpha of 0x80 leaves the ground about half transparent, before the window's
// own opacity is applied.
constexpr SkColor kBackgroundColor = 0x80000000;
constexpr SkColor kOutlineColor = 0x80646464;
constexpr SkColor kTextColor = 0xFFFFFFFF;

struct NoticeResources {
  int image_id;
  int text_id;
};

// Indexed by HotkeyNotifyView::NotifyType.
constexpr NoticeResources kNotices[] = {
    {IDR_HOTKEY_NOTICE_LIVE_STARTED, IDS_HOTKEY_NOTICE_LIVE_STARTED},
    {IDR_HOTKEY_NOTICE_LIVE_STOPPED, IDS_HOTKEY_NOTICE_LIVE_STOPPED},
    {IDR_HOTKEY_NOTICE_RECORD_STARTED, IDS_HOTKEY_NOTICE_RECORD_STARTED},
    {IDR_HOTKEY_NOTICE_RECORD_STOPPED, IDS_HOTKEY_NOTICE_RECORD_STOPPED},
    {IDR_HOTKEY_NOTICE_MIC_MUTED, IDS_HOTKEY_NOTICE_MIC_MUTED},
    {IDR_HOTKEY_NOTICE_MIC_UNMUTED, IDS_HOTKEY_NOTICE_MIC_UNMUTED},
    {IDR_HOTKEY_NOTICE_DESKTOP_MUTED, IDS_HOTKEY_NOTICE_DESKTOP_MUTED},
    {IDR_HOTKEY_NOTICE_DESKTOP_UNMUTED, IDS_HOTKEY_NOTICE_DESKTOP_UNMUTED},
    {IDR_HOTKEY_NOTICE_SCENE, IDS_HOTKEY_NOTICE_SCENE_1},
    {IDR_HOTKEY_NOTICE_SCENE, IDS_HOTKEY_NOTICE_SCENE_2},
    {IDR_HOTKEY_NOTICE_SCENE, IDS_HOTKEY_NOTICE_SCENE_3},
    {IDR_HOTKEY_NOTICE_SPEECH_CLEARED, IDS_HOTKEY_NOTICE_SPEECH_CLEARED},
};

// The table has 12 entries, so 0 to 11 pass, while -1 and 12 are refused before they can index it.
bool IsKnownType(int type) {
  return type >= 0 && type < static_cast<int>(std::size(kNotices));
}

}  // namespace

// static
HotkeyNotifyView* HotkeyNotifyView::ShowNotify(int type, const gfx::Rect& screen_rect) {
  // An unknown type leaves image and text empty, yet the notice is still created. A missing image
  // leaves only the image empty.
  gfx::ImageSkia image;
  base::string16 text;
  if (IsKnownType(type)) {
    if (const gfx::ImageSkia* named = GetImageSkiaNamed(kNotices[type].image_id))
      image = *named;
    text = GetLocalizedString(kNotices[type].text_id);
  }
  return new HotkeyNotifyView(type, text, image, kFontPx20, screen_rect);
}

// static
HotkeyNotifyView* HotkeyNotifyView::ShowTextNotify(const base::string16& text,
                                                   const gfx::Rect& screen_rect,
                                                   const gfx::ImageSkia& image,
                                                   const gfx::Font* font) {
  // Without a font from the caller, the default one is used, 10 larger.
  return new HotkeyNotifyView(kTextNotice, text, image,
                              font ? *font : gfx::Font().DeriveFont(10), screen_rect);
}

HotkeyNotifyView::HotkeyNotifyView(int type, const base::string16& text,
                                   const gfx::ImageSkia& image, const gfx::Font& font,
                                   const gfx::Rect& screen_rect)
    : notify_type_(type), image_(image), text_(text), font_(font) {
  // Comes after the members are set, because ShowWidget reads the image, text and font.
  ShowWidget(screen_rect);
}

HotkeyNotifyView::~HotkeyNotifyView() = default;

// Together with can_activate and ShowInactive below, this keeps the keyboard focus in the window
// the user is working in.
bool HotkeyNotifyView::CanActivate() const {
  return false;
}

void HotkeyNotifyView::ShowWidget(const gfx::Rect& screen_rect) {
  SetLayoutManager(new views::BoxLayout(views::BoxLayout::kHorizontal, kMargin, kMargin, kMargin));
  auto* image_view = new views::ImageView;
  image_view->SetImage(image_);
  AddChildView(image_view);
  auto* label = new views::Label(text_);
  label->SetFont(font_);
  label->SetEnabledColor(kTextColor);
  // The label paints no ground of its own, so the rounded one from OnPaint shows through. With the
  // readability adjustment off, the text stays exactly white.
  label->SetBackgroundColor(0x00000000);
  label->SetAutoColorReadabilityEnabled(false);
  AddChildView(label);

  views::Widget::InitParams params(views::Widget::InitParams::TYPE_WINDOW_FRAMELESS);
  params.delegate = this;
  params.opacity = views::Widget::InitParams::TRANSLUCENT_WINDOW;
  params.keep_on_top = true;
  // Mouse events are not taken by the notice, so it does not block what lies under it.
  params.accept_events = false;
  params.can_activate = false;
  params.skip_taskbar = true;
  auto* widget = new views::Widget;
  widget->Init(params);
  widget->SetOpacity(opacity_);
  // Placed before it is mapped, so it never shows anywhere else first.
  MoveToCenterOf(screen_rect);
  widget->ShowInactive();

  // The weak pointer turns the task into nothing if the view is destroyed before the delay ends.
  base::MessageLoop::current()->PostDelayedTask(
      FROM_HERE_WITH_EXPLICIT_FUNCTION("HotkeyNotifyView::ShowWidget"),
      base::Bind(&HotkeyNotifyView::OnDeltaFadeOut, weak_factory_.GetWeakPtr()),
      base::TimeDelta::FromMilliseconds(kShowMs));
}

void HotkeyNotifyView::MoveToCenterOf(const gfx::Rect& screen_rect) {
  views::Widget* widget = GetWidget();
  gfx::Rect bounds = widget->GetWindowBoundsInScreen();
  // On a screen at x 1920 that is 1920 wide, a notice 300 wide gets 1920 + 1620 / 2 = 2730. Adding
  // the origin is what keeps it on that screen. The size is read from the widget, so Init must
  // have run.
  bounds.set_x(screen_rect.x() + (screen_rect.width() - bounds.width()) / 2);
  bounds.set_y(screen_rect.y() + (screen_rect.height() - bounds.height()) / 2);
  widget->SetBounds(bounds);
}

void HotkeyNotifyView::OnDeltaFadeOut() {
  fade_timer_.Start(FROM_HERE_WITH_EXPLICIT_FUNCTION("HotkeyNotifyView::OnDeltaFadeOut"),
                    base::TimeDelta::FromMilliseconds(kFadeStepMs), this,
                    &HotkeyNotifyView::OnFadeStep);
}

void HotkeyNotifyView::OnFadeStep() {
  // Stops at 0 instead of going below it: with a step of 20, an opacity of 30 becomes 10 and then
  // 0.
  opacity_ = opacity_ > kOpacityStep ? opacity_ - kOpacityStep : 0;
  views::Widget* widget = GetWidget();
  if (!widget)
    return;
  widget->SetOpacity(opacity_);
  if (opacity_ == 0) {
    // Stopped before closing, so no further step runs on a window that is going away.
    fade_timer_.Stop();
    widget->Close();
  }
}

// Ground first, then the outline over its edge, then the base class. The corners outside the curve
// stay unpainted, which shows as clear only because the window is translucent.
void HotkeyNotifyView::OnPaint(gfx::Canvas* canvas) {
  gfx::Rect bounds = GetLocalBounds();
  SkPaint fill;
  fill.setAntiAlias(true);
  fill.setStyle(SkPaint::kFill_Style);
  fill.setColor(kBackgroundColor);
  canvas->DrawRoundRect(bounds, kCornerRadius, fill);
  SkPaint outline;
  outline.setAntiAlias(true);
  outline.setStyle(SkPaint::kStroke_Style);
  outline.setStrokeWidth(1);
  outline.setColor(kOutlineColor);
  orvelle::DrawRoundRectBorder(canvas, bounds.x(), bounds.y(), bounds.width(), bounds.height(),
                               kCornerRadius, outline);
  views::WidgetDelegateView::OnPaint(canvas);
}

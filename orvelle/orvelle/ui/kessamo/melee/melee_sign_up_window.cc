/*
 * Shows a speech bubble above an anchor view, with a prompt and a button that opens a web page.
 * ShowMeleeSignUpWindow either activates the existing bubble or builds a new one, then sizes,
 * places and shows it in that order. The children are created when the view joins the widget, so
 * size and layout are empty before that. GetPreferredSize and Layout use the same margins, and
 * OnPaint draws the capsule and arrow that these margins leave room for.
 */
#include "orvelle/orvelle/ui/kessamo/melee/melee_sign_up_window.h"

#include "base/logging.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/kessamo/application/kessamo_command_data.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_text_image_button.h"
#include "orvelle/orvelle/ui/kessamo/usage_event/report_usage_event.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/skia/SkPath.h"
#include "ui/gfx/skia/SkShader.h"
#include "ui/views/controls/label.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr int kArrow = 6;
constexpr int kArrowHalf = 8;
constexpr SkColor kOuter = 0xCC262626;
constexpr SkColor kInnerTop = 0xCC212833;
constexpr SkColor kInnerBottom = 0xCC000000;

MeleeSignUpView* g_sign_up = nullptr;

// A capsule over |rect| less the arrow's height, with the arrow under its
// middle.
SkPath BubblePath(const gfx::Rect& rect) {
  SkPath path;
  const SkScalar body = rect.height() - kArrow;
  const SkScalar radius = body / 2;
  const SkScalar left = rect.x(), right = rect.right(), top = rect.y(), mid = rect.x() + rect.width() / 2.0f;
  path.addRoundRect(SkRect::MakeLTRB(left, top, right, top + body), radius, radius);
  path.moveTo(mid - kArrowHalf, top + body);
  path.lineTo(mid + kArrowHalf, top + body);
  path.lineTo(mid, rect.bottom());
  path.close();
  return path;
}

}  // namespace

// The anchor is kept as a plain pointer and only PlaceOverAnchor reads it, so it must be alive
// whenever that is called.
MeleeSignUpView::MeleeSignUpView(views::View* anchor, const base::string16& prompt, const std::string& url)
    : anchor_(anchor), prompt_(prompt), url_(url) {
  g_sign_up = this;
}

MeleeSignUpView::~MeleeSignUpView() {
  if (g_sign_up == this)
    g_sign_up = nullptr;
}

// static
MeleeSignUpView* MeleeSignUpView::current() {
  return g_sign_up;
}

void MeleeSignUpView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  // Reacts only to this view being added, not to its own children, and only once: button_ is
  // already set when the children are added below.
  if (!details.is_add || details.child != this || button_)
    return;
  auto* label = new views::Label(prompt_);
  label->SetFont(kFontPx12);
  label->SetEnabledColor(0xFFFFFFFF);
  label->SetBackgroundColor(0x00000000);
  // A views label otherwise adjusts its text colour for contrast with its background colour. That
  // colour is transparent here because OnPaint draws the real background, so the adjustment is off
  // and the text stays white.
  label->SetAutoColorReadabilityEnabled(false);
  prompt_label_ = label;
  button_ = new MeleeTextImageButton(this, IDR_MELEE_ACTIVITY_BUTTON, u"去报名", 0xFF262626);
  button_->set_fixed_size(gfx::Size(GetLengthByDPIScale(82), GetLengthByDPIScale(32)));
  AddChildView(prompt_label_);
  AddChildView(button_);
}

gfx::Size MeleeSignUpView::GetPreferredSize() {
  if (!button_)
    return gfx::Size();
  const gfx::Size label = prompt_label_->GetPreferredSize();
  const gfx::Size button = button_->GetPreferredSize();
  // The 12 at the bottom is 6 for the arrow plus 6 to match the top margin. A 150 by 16 label and
  // an 82 by 32 button give 262 by 50.
  return gfx::Size(12 + label.width() + 6 + button.width() + 12, 6 + std::max(label.height(), button.height()) + 12);
}

void MeleeSignUpView::Layout() {
  if (!button_)
    return;
  const gfx::Size label = prompt_label_->GetPreferredSize();
  const gfx::Size button = button_->GetPreferredSize();
  // The lower part is centred against the taller: in a row of 32 a label 16 high sits at 6 + 8 =
  // 14.
  const int row = std::max(label.height(), button.height());
  prompt_label_->SetBounds(12, 6 + (row - label.height()) / 2, label.width(), label.height());
  button_->SetBounds(prompt_label_->bounds().right() + 6, 6 + (row - button.height()) / 2, button.width(),
                     button.height());
}

void MeleeSignUpView::PlaceOverAnchor() {
  views::Widget* widget = GetWidget();
  if (!widget || !anchor_)
    return;
  gfx::Point origin;
  views::View::ConvertPointToScreen(anchor_, &origin);
  // Uses the window's current size, so the widget must be sized first. The window's bottom meets
  // the anchor's top, with the arrow over its middle: an anchor at x 400, 40 wide, puts a window
  // 262 wide at 400 + 20 - 131 = 289.
  const gfx::Size size = widget->GetWindowBoundsInScreen().size();
  widget->SetBounds(gfx::Rect(origin.x() + anchor_->width() / 2 - size.width() / 2, origin.y() - size.height(),
                              std::max(0, size.width()), std::max(0, size.height())));
}

void MeleeSignUpView::OnPaint(gfx::Canvas* canvas) {
  SkPaint outer;
  outer.setAntiAlias(true);
  outer.setColor(kOuter);
  // The outer shape is painted whole and the inner one, inset by 2, over it, so the outer colour
  // remains as a rim. Both colours are translucent and blend where they overlap.
  canvas->DrawPath(BubblePath(GetLocalBounds()), outer);
  gfx::Rect inner = GetLocalBounds();
  inner.Inset(2, 2);
  SkPoint ends[2] = {{0, static_cast<SkScalar>(inner.y())}, {0, static_cast<SkScalar>(inner.bottom())}};
  const SkColor colors[2] = {kInnerTop, kInnerBottom};
  SkPaint gradient;
  gradient.setAntiAlias(true);
  SkShader* shader = SkGradientShader::CreateLinear(ends, colors, nullptr, 2, SkShader::kClamp_TileMode);
  gradient.setShader(shader);
  // CreateLinear returns a reference owned by the caller and setShader takes its own, so this
  // releases ours; the paint keeps the shader alive for the draw.
  shader->unref();
  canvas->DrawPath(BubblePath(inner), gradient);
}

void MeleeSignUpView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == button_) {
    ReportUsageEvent(orvelle::USAGE_EVENT_BATTLE_77, std::string());
    LOG(INFO) << "## MELEE ## Sign-up page opened";
    WebPageRequest request;
    request.url = url_;
    CommandParams params;
    // Only a pointer to the local request is passed on, so it has to stay in scope until the
    // command returns.
    params.data = &request;
    orvelle::ExecuteApplicationCommand(IDC_SHOW_WEB_DIALOG, &params);
  }
  // Any press ends by closing the bubble; only the sign-up button reports the event and opens the
  // page first.
  if (views::Widget* widget = GetWidget())
    widget->Close();
}

void ShowMeleeSignUpWindow(views::View* anchor, const base::string16& prompt, const std::string& url) {
  // An open bubble is brought forward as it is: the new anchor, prompt and URL are ignored.
  if (g_sign_up) {
    if (views::Widget* widget = g_sign_up->GetWidget())
      widget->Activate();
    return;
  }
  auto* widget = new views::Widget;
  views::Widget::InitParams params(views::Widget::InitParams::TYPE_WINDOW_FRAMELESS);
  auto* native = new OrvelleNativeWidget(widget);
  // Losing activation or pressing Escape closes the bubble, so it needs no close button of its
  // own.
  native->set_deactivate_action(OrvelleNativeWidget::kActionClose);
  native->set_escape_action(OrvelleNativeWidget::kActionClose);
  params.native_widget = native;
  params.opacity = views::Widget::InitParams::TRANSLUCENT_WINDOW;
  if (anchor && anchor->GetWidget())
    params.parent = anchor->GetWidget()->GetNativeView();
  auto* view = new MeleeSignUpView(anchor, prompt, url);
  OrvelleWidgetDelegate::ShowWindow(view, widget, params, false, false);
  // ShowWindow has put the view into the widget by now and so created its children; before that
  // the preferred size would be empty. SetSize must precede PlaceOverAnchor, which reads the
  // window size, and both come before Show so the bubble appears in its final place.
  widget->SetSize(view->GetPreferredSize());
  view->PlaceOverAnchor();
  widget->Show();
  widget->Activate();
  gfx::Point button = view->sign_up_button()->GetLocalBounds().CenterPoint();
  views::View::ConvertPointToScreen(view->sign_up_button(), &button);
  LOG(INFO) << "## MELEE ## Sign-up bubble shown, its button at " << button.x() << "," << button.y();
}

/*
 * Runs the window shown while an opponent is sought. The child views are built once, when the view
 * joins a widget, and only then does it register with the presenter, whose callbacks drive the
 * rest: a status picks the matching page, the timeout page or closing. The state that ties the
 * callbacks together is timed_out_, set by the timeout callback, read when the ready status
 * follows and again when the first button is pressed, and cleared by the matching page. A
 * file-wide pointer keeps a second window from opening.
 */
#include "orvelle/orvelle/ui/kessamo/melee/melee_matching_window.h"

#include "base/logging.h"
#include "base/strings/stringprintf.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/melee/melee_ui_presenter.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/orvelle_sequence_image_wrapper.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_animation_views.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_text_image_button.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/gfx/canvas.h"
#include "ui/views/controls/label.h"
#include "ui/views/widget/widget.h"
#include "ui/views/window/hit_test.h"

namespace {

using Presenter = kessamo::MeleeUIPresenter;

constexpr int kWidth = 360;
constexpr int kAnimationSize = 200;
constexpr int kButtonWidth = 124;
constexpr int kButtonHeight = 42;
constexpr int kButtonGap = 16;
constexpr int kLabelHeight = 22;
constexpr SkColor kBackground = 0xFF474598;
constexpr SkColor kOutline = 0xFF8E8AFF;
constexpr SkColor kWhite = 0xFFFFFFFF;
constexpr SkColor kButtonTextA = 0xFF474598;
constexpr int kMatchingAnimation = 2;

// Set by the constructor and cleared by the destructor, so it still points at a closing window
// until that view is deleted.
MeleeMatchingMainView* g_matching_view = nullptr;

views::Label* MakeLabel() {
  auto* label = new views::Label;
  label->SetFont(kFontPx15);
  label->SetEnabledColor(kWhite);
  label->SetBackgroundColor(0x00000000);
  // With readability adjustment on, the label could change the white text to contrast with its
  // background colour, which is transparent here.
  label->SetAutoColorReadabilityEnabled(false);
  label->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  return label;
}

}  // namespace

MeleeMatchingMainView::MeleeMatchingMainView() {
  DCHECK(!g_matching_view);
  g_matching_view = this;
}

MeleeMatchingMainView::~MeleeMatchingMainView() {
  // WindowClosing() may already have unregistered the view; observing_ makes the removal happen
  // once.
  if (observing_)
    Presenter::GetInstance()->RemoveObserver(this);
  if (g_matching_view == this)
    g_matching_view = nullptr;
}

// static
MeleeMatchingMainView* MeleeMatchingMainView::current() {
  return g_matching_view;
}

void MeleeMatchingMainView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  // This is also called for each child added below and for changes further up, so only the view's
  // own addition counts. The animation_ check stops a second build if the view is added again.
  if (!details.is_add || details.child != this || animation_)
    return;
  animation_ = new KessamoSequenceAnimationView;
  animation_->SetPreferredSize(gfx::Size(kAnimationSize, kAnimationSize));
  animation_->SetAlignment(OrvelleSequenceImageView::kCenter, OrvelleSequenceImageView::kCenter);
  if (const gfx::ImageSkia* still = GetImageSkiaNamed(IDR_COLIVE_MATCHING))
    animation_->SetImage(*still);
  time_label_ = MakeLabel();
  time_label_->SetText(u"-- : --");
  text_label_ = MakeLabel();
  button_a_ = new MeleeTextImageButton(this, IDR_MELEE_BUTTON_CANCEL, GetLocalizedString(IDS_MELEE_MATCHING_CANCEL),
                                       kButtonTextA);
  button_b_ = new MeleeTextImageButton(this, IDR_MELEE_BUTTON_AGAIN, GetLocalizedString(IDS_MELEE_MATCHING_AGAIN),
                                       kWhite);
  for (MeleeTextImageButton* button : {button_a_, button_b_})
    button->set_fixed_size(gfx::Size(GetLengthByDPIScale(kButtonWidth), GetLengthByDPIScale(kButtonHeight)));
  for (views::View* child : std::initializer_list<views::View*>{animation_, time_label_, text_label_, button_a_, button_b_})
    AddChildView(child);
  // Registration comes last because the status callbacks use the labels and buttons without null
  // checks.
  observing_ = true;
  Presenter::GetInstance()->AddObserver(this, true);
}

void MeleeMatchingMainView::ShowMatchingPage() {
  timed_out_ = false;
  button_b_->SetVisible(false);
  time_label_->SetVisible(true);
  time_label_->SetText(u"-- : --");
  text_label_->SetText(GetLocalizedString(IDS_MELEE_MATCHING_TEXT));
  button_a_->SetText(GetLocalizedString(IDS_MELEE_MATCHING_CANCEL));
  animation_->ShowSequence();
  // Without a sequence from the presenter no motion is started, and the rest of the page still
  // appears.
  if (scoped_refptr<OrvelleSequenceImageWrapper> animation =
          Presenter::GetInstance()->GetAnimation(kMatchingAnimation)) {
    animation_->SetSequence(animation, false);
    Presenter::GetInstance()->StartMotion(kMatchingAnimation, 0);
  }
  // Hiding the second button and showing the time label both move their neighbours, so the
  // children are placed anew.
  Layout();
  SchedulePaint();
}

void MeleeMatchingMainView::ShowTimeoutPage() {
  button_b_->SetVisible(true);
  time_label_->SetVisible(false);
  text_label_->SetText(GetLocalizedString(IDS_MELEE_MATCHING_TIMEOUT_TEXT));
  button_a_->SetText(GetLocalizedString(IDS_MELEE_MATCHING_CLOSE));
  Presenter::GetInstance()->StopMotion(kMatchingAnimation);
  // The still image alone: the shared motion may still turn for a start
  // that was on its way to the file thread.
  animation_->SetSequenceHidden(1);
  Layout();
  SchedulePaint();
}

void MeleeMatchingMainView::Close() {
  if (views::Widget* widget = GetWidget())
    widget->Close();
}

void MeleeMatchingMainView::OnMeleeStatusChanged(int status) {
  if (status == Presenter::kMatching) {
    ShowMatchingPage();
    return;
  }
  // A request that has been sent but not yet answered leaves the current page as it is.
  if (status == Presenter::kMatchRequested)
    return;
  // The timeout callback has to come before this status: with timed_out_ still false, ready means
  // the search is over and the window closes.
  if (status == Presenter::kReady && timed_out_) {
    ShowTimeoutPage();
    return;
  }
  LOG(INFO) << "## MELEE ## Matching window closing!!! status: " << status;
  Close();
}

void MeleeMatchingMainView::OnMeleeStartMatchingFailed() {
  // Undoes the disabling in ButtonPressed(), so that the user can try again or leave.
  button_a_->SetEnabled(true);
  button_b_->SetEnabled(true);
}

void MeleeMatchingMainView::OnMeleeCancelMatchingFailed() {
  button_a_->SetEnabled(true);
}

void MeleeMatchingMainView::OnMeleeMatchingTimeout() {
  button_a_->SetEnabled(true);
  button_b_->SetEnabled(true);
  // Only the flag changes here; the page follows with the ready status.
  timed_out_ = true;
}

void MeleeMatchingMainView::OnMeleeCountdown(int kind, int seconds) {
  if (kind != Presenter::kCountMatching || !time_label_)
    return;
  // 75 seconds give "01 : 15". Minutes wrap at the hour, so 3675 seconds give the same text.
  time_label_->SetText(base::UTF8ToUTF16(base::StringPrintf("%02d : %02d", (seconds / 60) % 60, seconds % 60)));
}

void MeleeMatchingMainView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == button_a_) {
    // The first button serves both pages: it closes after a timeout and cancels otherwise.
    if (timed_out_) {
      Close();
      return;
    }
    // Stays disabled until a failed cancel or a timeout enables it, so one search is not cancelled
    // twice.
    button_a_->SetEnabled(false);
    Presenter::GetInstance()->CancelMatching();
    return;
  }
  button_b_->SetEnabled(false);
  button_a_->SetEnabled(true);
  Presenter::GetInstance()->Match();
}

views::NonClientFrameView* MeleeMatchingMainView::CreateNonClientFrameView(views::Widget* widget) {
  auto* frame = new OrvelleNonTitleBarFrameView(this);
  frame->set_caption_hit_test_enabled(true);
  return frame;
}

void MeleeMatchingMainView::WindowClosing() {
  if (observing_) {
    // Cleared before the removal so that the destructor does not repeat it.
    observing_ = false;
    Presenter::GetInstance()->RemoveObserver(this);
  }
  Presenter::GetInstance()->StopMotion(kMatchingAnimation);
  OrvelleWidgetDelegate::WindowClosing();
}

// Everything but a visible button counts as caption, which lets the user drag the window by its
// whole surface. The null checks cover calls made before the children exist.
int MeleeMatchingMainView::NonClientHitTest(const gfx::Point& point) {
  gfx::Point local = point;
  ConvertPointFromWidget(this, &local);
  for (views::View* button : {static_cast<views::View*>(button_a_), static_cast<views::View*>(button_b_)}) {
    if (button && button->visible() && button->bounds().Contains(local))
      return HTCLIENT;
  }
  return HTCAPTION;
}

gfx::Size MeleeMatchingMainView::GetPreferredSize() {
  const int button_h = GetLengthByDPIScale(kButtonHeight);
  // At a scale of one this is 360 by 200 + 44 + 12 + 42 = 298.
  return gfx::Size(GetLengthByDPIScale(kWidth), kAnimationSize + 2 * GetLengthByDPIScale(kLabelHeight) + 12 + button_h);
}

void MeleeMatchingMainView::Layout() {
  if (!animation_)
    return;
  const int label_h = GetLengthByDPIScale(kLabelHeight);
  animation_->SetBounds((width() - kAnimationSize) / 2, 0, kAnimationSize, kAnimationSize);
  int y = kAnimationSize;
  if (time_label_->visible()) {
    time_label_->SetBounds(0, y, width(), label_h);
    y += label_h;
  }
  text_label_->SetBounds(0, y, width(), label_h);
  const gfx::Size button = button_a_->GetPreferredSize();
  // With buttons 124 wide in a width of 360, a pair takes 264 and starts at 48, the second at 188;
  // a single button starts at 118.
  const int buttons_w = button_b_->visible() ? 2 * button.width() + kButtonGap : button.width();
  const int button_y = height() - button.height();
  int x = (width() - buttons_w) / 2;
  button_a_->SetBounds(x, button_y, button.width(), button.height());
  x += button.width() + kButtonGap;
  button_b_->SetBounds(x, button_y, button.width(), button.height());
}

void MeleeMatchingMainView::OnPaint(gfx::Canvas* canvas) {
  // The buttons overhang the bottom edge by half their height.
  const int painted = height() - (button_a_ ? button_a_->height() / 2 : 0);
  const gfx::Rect area(0, 0, width(), painted);
  canvas->FillRect(area, kBackground);
  // One less in each direction puts the right and bottom lines on the last filled pixels.
  canvas->DrawRect(gfx::Rect(0, 0, width() - 1, painted - 1), kOutline);
}

void ShowMeleeMatchingWindow() {
  if (g_matching_view) {
    if (views::Widget* widget = g_matching_view->GetWidget())
      widget->Activate();
    return;
  }
  auto* widget = new views::Widget;
  views::Widget::InitParams params;
  params.native_widget = new OrvelleNativeWidget(widget);
  // The strip beside the buttons' lower halves is left unpainted and must show what lies behind
  // the window.
  params.opacity = views::Widget::InitParams::TRANSLUCENT_WINDOW;
  if (gfx::NativeWindow main_window = OrvelleWidgetDelegate::GetMainWindow())
    params.parent = reinterpret_cast<gfx::NativeView>(main_window);
  auto* view = new MeleeMatchingMainView;
  view->set_centre_on_parent(true);
  OrvelleWidgetDelegate::ShowWindow(view, widget, params, true, true);
  LOG(INFO) << "## MELEE ## Matching window shown";
}

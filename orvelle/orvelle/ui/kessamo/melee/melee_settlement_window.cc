/*
 * Shows the outcome of a battle in a translucent modal window that paints its own body, boxes and
 * badge. ShowMeleeSettlementWindow creates the widget and the view; the children are built in Init
 * once the view joins a hierarchy, and the methods that need them depend on that. InfoBox and
 * DetailArea hold the geometry shared by GetPreferredSize, which grows the window to fit the
 * points breakdown, and Layout, which places the children. Layout also stores the box rectangles
 * that OnPaint later fills behind the children. A file-level pointer to the current view keeps a
 * second window from opening.
 */
#include "orvelle/orvelle/ui/kessamo/melee/melee_settlement_window.h"

#include <algorithm>

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/application/application_commands.h"
#include "orvelle/orvelle/kessamo/application/kessamo_command_data.h"
#include "orvelle/orvelle/orvelle_process.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_assist_rank_view.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_list_view.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_panel_texts.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_reward_carousel_view.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_text_image_button.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/public/secret_core.h"
#include "secret/public/user_context.h"
#include "ui/gfx/canvas.h"
#include "ui/views/controls/label.h"
#include "ui/views/widget/widget.h"
#include "ui/views/window/hit_test.h"

namespace {

constexpr int kWidth = 613;
constexpr int kTopBand = 54;
constexpr int kRewardBox = 90;
constexpr int kButtonWidth = 124;
constexpr int kButtonHeight = 42;
constexpr int kSide = 24;
constexpr int kScrollBar = 3;
constexpr SkColor kBody = 0xFF474598;
constexpr SkColor kOutline = 0xFF8E8AFF;
constexpr SkColor kBoxFill = 0x356460E4;
constexpr SkColor kBoxOutline = 0x1CFFFFFF;
constexpr SkColor kTitle = 0xFF9BE7EE;
constexpr SkColor kHint = 0x80ECD6FF;
constexpr int kBoxGap = 10;

// Set by the constructor and cleared by the destructor, so it stays set until the view is really
// destroyed, not merely until closing is requested.
MeleeSettlementView* g_settlement = nullptr;

// Returns 0 for a draw and for any unlisted result, which OnPaint takes as no badge.
int BadgeImage(int result) {
  switch (result) {
    case 1:
      return IDR_MELEE_BADGE_WIN;
    case 2:
      return IDR_MELEE_BADGE_KILL_WIN;
    case 3:
      return IDR_MELEE_BADGE_PERFECT_WIN;
    case -1:
      return IDR_MELEE_BADGE_LOSS;
    default:
      return 0;
  }
}

}  // namespace

MeleeSettlementView::MeleeSettlementView(const MeleeSettlement& settlement, int pk_id, secret::SecretCore* core)
    : settlement_(settlement), pk_id_(pk_id), core_(core) {
  g_settlement = this;
}

MeleeSettlementView::~MeleeSettlementView() {
  // The comparison keeps the destruction of an older view from clearing a pointer that a newer one
  // has already taken.
  if (g_settlement == this)
    g_settlement = nullptr;
}

// static
MeleeSettlementView* MeleeSettlementView::current() {
  return g_settlement;
}

// Both conditions are needed: the button is useless without a page to open, and a URL alone
// doesn't mean the lottery is open.
bool MeleeSettlementView::lottery_offered() const {
  return settlement_.lottery_open == 1 && !settlement_.lottery_url.empty();
}

void MeleeSettlementView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  // The notification also arrives for children added below this view, including those Init adds,
  // hence the check on details.child. The check on close_button_ keeps a second add of the view
  // from building the children twice.
  if (details.is_add && details.child == this && !close_button_)
    Init();
}

void MeleeSettlementView::Init() {
  // Hovered and pressed share one picture. The tag is what ButtonPressed switches on, and
  // AddChildView hands the button to the view tree.
  auto image_button = [this](int normal, int hovered, int tag) {
    auto* button = new OrvelleImageButton(this);
    button->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(normal));
    button->SetImage(views::CustomButton::STATE_HOVERED, GetImageSkiaNamed(hovered));
    button->SetImage(views::CustomButton::STATE_PRESSED, GetImageSkiaNamed(hovered));
    button->set_tag(tag);
    AddChildView(button);
    return button;
  };
  close_button_ = image_button(IDR_TITLEBAR_CLOSE, IDR_TITLEBAR_CLOSE_HOVER, kTagClose);
  if (has_rewards()) {
    rewards_ = new MeleeRewardCarouselView(settlement_.rewards);
    AddChildView(rewards_);
  }
  info_title_ = MakeMeleeLabel(u"本场大乱斗信息", kFontPx12Bold, kTitle);
  AddChildView(info_title_);
  score_detail_ = new MeleeScoreDetailView(settlement_);
  score_detail_->GetScrollView()->SetVerticalScrollBar(new MeleeScrollBar(kScrollBar));
  // The scroll view is what becomes the child here, not score_detail_ itself, so Layout sets the
  // scroll view's bounds.
  AddChildView(score_detail_->GetScrollView());
  fans_title_ = MakeMeleeLabel(u"本场" + base::UTF8ToUTF16(settlement_.gain_name) + u"排名", kFontPx12Bold, kTitle);
  AddChildView(fans_title_);
  // The hint starts hidden and is switched by the callback given to the assist rank view. It has
  // to exist before that view is created, because the callback uses thanks_hint_ without a null
  // check.
  thanks_hint_ = MakeMeleeLabel(u"记得感谢为你应援的粉丝们哦~", kFontPx11, kHint);
  thanks_hint_->SetVisible(false);
  AddChildView(thanks_hint_);
  assist_rank_ = new MeleeAssistRankView(
      pk_id_, [this](bool shown) { thanks_hint_->SetVisible(shown); }, core_);
  AddChildView(assist_rank_);
  // With a lottery, the highlighted picture goes to the lottery button and the done button falls
  // back to the cancel picture with darker text. Without one, the done button is the highlighted
  // one.
  const bool lottery = lottery_offered();
  done_button_ = new MeleeTextImageButton(this, lottery ? IDR_MELEE_BUTTON_CANCEL : IDR_MELEE_BUTTON_AGAIN, u"知道了",
                                          lottery ? 0xFF474598 : 0xFFFFFFFF);
  done_button_->set_tag(lottery ? kTagDoneWithLottery : kTagDone);
  AddChildView(done_button_);
  if (lottery) {
    lottery_button_ = new MeleeTextImageButton(this, IDR_MELEE_BUTTON_AGAIN, u"去抽奖", 0xFFFFFFFF);
    lottery_button_->set_tag(kTagLottery);
    AddChildView(lottery_button_);
  }
  // Both buttons get the same size, and Layout relies on this by measuring only done_button_. The
  // lottery button may be null.
  for (MeleeTextImageButton* button : {done_button_, lottery_button_}) {
    if (button)
      button->set_fixed_size(gfx::Size(GetLengthByDPIScale(kButtonWidth), GetLengthByDPIScale(kButtonHeight)));
  }
}

void MeleeSettlementView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  switch (sender->tag()) {
    case kTagClose:
    case kTagDone:
    case kTagDoneWithLottery:
      GetWidget()->Close();
      break;
    // Opening the lottery page leaves the settlement window open, unlike the other tags. The room
    // id falls back to 0 when the process, its core or the user context is absent.
    case kTagLottery: {
      OrvelleProcess* process = GetOrvelleProcess();
      secret::SecretCore* core = process ? process->secret_core() : nullptr;
      const int64_t room = core && core->user_context() ? core->user_context()->room_id() : 0;
      WebPageRequest request;
      request.url = melee_texts::WithRoomId(settlement_.lottery_url, room);
      LOG(INFO) << "## MELEE ## Lottery page of pk " << pk_id_ << ": " << request.url;
      CommandParams params;
      // The params only point at the local request, so it must outlive the command call; keep both
      // in this scope.
      params.data = &request;
      orvelle::ExecuteApplicationCommand(IDC_SHOW_WEB_DIALOG, &params);
      break;
    }
  }
}

ui::ModalType MeleeSettlementView::GetModalType() const {
  return ui::MODAL_TYPE_WINDOW;
}

views::NonClientFrameView* MeleeSettlementView::CreateNonClientFrameView(views::Widget* widget) {
  auto* frame = new OrvelleNonTitleBarFrameView(this);
  frame->set_caption_hit_test_enabled(true);
  frame->SetBackgroundColor(0);
  // The band above the body and the half button below it are see-through:
  // the body's own outline is the window's.
  frame->set_edge_wanted(false);
  return frame;
}

int MeleeSettlementView::NonClientHitTest(const gfx::Point& point) {
  gfx::Point local = point;
  ConvertPointFromWidget(this, &local);
  // A point on the view itself, with no child taking the event, counts as caption, which lets the
  // user drag the window by its painted background. Over a child the answer is HTNOWHERE, so
  // buttons and lists keep their clicks.
  return GetLocalBounds().Contains(local) && GetEventHandlerForPoint(local) == this ? HTCAPTION : HTNOWHERE;
}

gfx::Size MeleeSettlementView::GetPreferredSize() {
  // At 100% scale the starting size is 613 by 54 + 16 + 440 = 510 with rewards, or 613 by 420
  // without.
  const int body = has_rewards() ? 440 : 350;
  gfx::Size size(GetLengthByDPIScale(kWidth), GetLengthByDPIScale(kTopBand + 16 + body));
  // The window grows until the breakdown shows whole in its box.
  if (score_detail_) {
    // InfoBox height follows the window height one for one and its width doesn't depend on it, so
    // adding the shortfall once is enough. A breakdown of 260 in an area of 233 makes the window
    // 27 taller; one that already fits adds nothing.
    const gfx::Rect detail = DetailArea(InfoBox(size));
    size.Enlarge(0, std::max(0, score_detail_->GetHeightForWidth(detail.width()) - detail.height()));
  }
  return size;
}

// Takes the size as an argument so GetPreferredSize can ask about a window that hasn't been
// resized yet. It needs done_button_, so it is valid only after Init. For 613 by 420 without
// rewards and a button 42 high, y is 74, the width (613 - 48 - 10) / 2 = 277 and the height 378 -
// 25 - 74 = 279.
gfx::Rect MeleeSettlementView::InfoBox(const gfx::Size& size) const {
  const int y = kTopBand + 20 + (rewards_ ? kRewardBox + 10 : 0);
  const int button_top = size.height() - done_button_->GetPreferredSize().height();
  return gfx::Rect(kSide, y, (size.width() - 2 * kSide - kBoxGap) / 2, button_top - 25 - y);
}

gfx::Rect MeleeSettlementView::DetailArea(const gfx::Rect& info_box) const {
  // Keeps 10 above the title, 10 between title and breakdown, and 10 below the breakdown. The
  // height is clamped so that a very low box gives an empty area, not a negative one.
  const int top = info_box.y() + 10 + info_title_->GetPreferredSize().height() + 10;
  return gfx::Rect(info_box.x(), top, info_box.width(), std::max(0, info_box.bottom() - 10 - top));
}

void MeleeSettlementView::Layout() {
  // Layout can come before Init has created the children; close_button_ is the first of them and
  // stands for the rest.
  if (!close_button_)
    return;
  const gfx::Size close = close_button_->GetPreferredSize();
  close_button_->SetBounds(width() - 12 - close.width(), kTopBand + 8, close.width(), close.height());
  reward_box_ = rewards_ ? gfx::Rect(kSide, kTopBand + 20, width() - 2 * kSide, kRewardBox) : gfx::Rect();
  if (rewards_)
    rewards_->SetBoundsRect(reward_box_);
  const gfx::Size button = done_button_->GetPreferredSize();
  const int button_top = height() - button.height();
  info_box_ = InfoBox(size());
  const int y = info_box_.y();
  fans_box_ = gfx::Rect(info_box_.right() + kBoxGap, y, info_box_.width(), info_box_.height());
  const gfx::Size title = info_title_->GetPreferredSize();
  info_title_->SetBounds(info_box_.x() + 16, y + 10, title.width(), title.height());
  score_detail_->GetScrollView()->SetBoundsRect(DetailArea(info_box_));
  // Setting bounds equal to the old ones need not lay a view out again, so the scroll view is told
  // to explicitly.
  score_detail_->GetScrollView()->Layout();
  const gfx::Size fans_title = fans_title_->GetPreferredSize();
  fans_title_->SetBounds(fans_box_.x() + 16, y + 10, fans_title.width(), 18);
  const int hint_x = fans_title_->bounds().right() + 4;
  thanks_hint_->SetBounds(hint_x, y + 10, std::max(0, fans_box_.right() - 8 - hint_x), 18);
  const int list_top = y + 10 + 18 + 12;
  assist_rank_->SetBounds(fans_box_.x(), list_top, fans_box_.width(), std::max(0, fans_box_.bottom() - 10 - list_top));
  // Centres the buttons as a group. Two buttons of 124 with a gap of 30 take 278, so in a width of
  // 613 they start at 167 and 321; a single one starts at 244.
  const int buttons_w = lottery_button_ ? 2 * button.width() + 30 : button.width();
  const int x = (width() - buttons_w) / 2;
  done_button_->SetBounds(x, button_top, button.width(), button.height());
  if (lottery_button_)
    lottery_button_->SetBounds(x + button.width() + 30, button_top, button.width(), button.height());
}

void MeleeSettlementView::OnPaint(gfx::Canvas* canvas) {
  const int half_button = GetLengthByDPIScale(kButtonHeight) / 2;
  // The body ends half a button above the window's bottom while the buttons reach down to it, so
  // they straddle the lower edge. In a height of 420 at 100% scale the body ends at 399, the
  // middle of a button spanning 378 to 420.
  const gfx::Rect body(0, kTopBand, width(), height() - kTopBand - half_button);
  canvas->FillRect(body, kBody);
  // One less in each direction, since DrawRect strokes its right and bottom edges just past the
  // rectangle's size; this keeps the outline on the body.
  canvas->DrawRect(gfx::Rect(body.x(), body.y(), body.width() - 1, body.height() - 1), kOutline);
  for (const gfx::Rect& box : {reward_box_, info_box_, fans_box_})
    PaintMeleeBox(canvas, box, kBoxFill, kBoxOutline);
  if (const int badge = BadgeImage(settlement_.result)) {
    if (const gfx::ImageSkia* image = GetImageSkiaNamed(badge))
      canvas->DrawImageInt(*image, (width() - image->width()) / 2, 0);
  }
}

// A settlement is dropped, not queued, while another view exists, and silently ignored without a
// main window to be modal over. Constructing the view sets g_settlement, so later calls are turned
// away from that point on.
void ShowMeleeSettlementWindow(const MeleeSettlement& settlement, int pk_id) {
  if (g_settlement) {
    LOG(INFO) << "## MELEE ## Settlement of pk " << pk_id << " dropped: one is shown";
    return;
  }
  gfx::NativeWindow owner = OrvelleWidgetDelegate::GetMainWindow();
  if (!owner)
    return;
  auto* widget = new views::Widget;
  views::Widget::InitParams params;
  params.native_widget = new OrvelleNativeWidget(widget);
  params.parent = reinterpret_cast<gfx::NativeView>(owner);
  params.opacity = views::Widget::InitParams::TRANSLUCENT_WINDOW;
  auto* view = new MeleeSettlementView(settlement, pk_id);
  view->set_centre_on_parent(true);
  OrvelleWidgetDelegate::ShowModalWindow(view, widget, params);
  LOG(INFO) << "## MELEE ## Settlement window shown for pk " << pk_id << " result: " << settlement.result
            << " rewards: " << settlement.rewards.size();
}

/*
 * Fetches the contributors to one battle page by page and shows them as rows in the grid of the
 * base class. Init builds the list and sends the first request; the reply passes through OnReply
 * to OnRanks, which stores the entries and picks the visible state. Scrolling near the end sends a
 * further request, whose entries are appended. entries_ backs both the row count and the row
 * contents, and next_value_ is the cursor between pages.
 */
#include "orvelle/orvelle/ui/kessamo/melee/melee_assist_rank_view.h"

#include <algorithm>

#include "base/bind.h"
#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_panel_texts.h"
#include "orvelle/orvelle/ui/kessamo/melee/melee_text_image_button.h"
#include "resources/orvelle_resource_ids.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_context.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/skia/SkPath.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/controls/label.h"

namespace {

constexpr int kRowHeight = 40;
constexpr int kRankWidth = 24;
constexpr int kAvatar = 24;
constexpr int kValueWidth = 60;
constexpr int kMedals[3] = {IDR_MELEE_MEDAL_GOLD, IDR_MELEE_MEDAL_SILVER, IDR_MELEE_MEDAL_BRONZE};
constexpr SkColor kWhite = 0xFFFFFFFF;
constexpr SkColor kSecondary = 0xFFECD6FF;

}  // namespace

MeleeAvatarView::MeleeAvatarView() : KessamoImageView(nullptr) {}

// The clip is set between Save and Restore, so it covers only this picture. The radius is half the
// shorter side, which keeps the circle whole in a view that is not square.
void MeleeAvatarView::OnPaint(gfx::Canvas* canvas) {
  SkPath circle;
  circle.addCircle(width() / 2.0f, height() / 2.0f, std::min(width(), height()) / 2.0f);
  canvas->Save();
  canvas->ClipPath(circle, true);
  KessamoImageView::OnPaint(canvas);
  canvas->Restore();
}

// Rows -----------------------------------------------------------------------

MeleeAssistRankItemView::MeleeAssistRankItemView(int type_id, GridView* grid) : GridItemView(type_id, grid) {
  // The row type decides once which of medal_ and rank_ exists; the other stays null, and Fill and
  // Layout branch on medal_.
  if (type_id == MeleeAssistRankView::kMedalRow) {
    medal_ = new views::ImageView;
    AddChildView(medal_);
  } else {
    rank_ = MakeMeleeLabel(base::string16(), kFontPx12Bold, kWhite);
    AddChildView(rank_);
  }
  avatar_ = new MeleeAvatarView;
  avatar_->SetImageSize(gfx::Size(GetLengthByDPIScale(kAvatar), GetLengthByDPIScale(kAvatar)));
  AddChildView(avatar_);
  name_ = MakeMeleeLabel(base::string16(), kFontPx12, kWhite);
  name_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  AddChildView(name_);
  score_ = MakeMeleeLabel(base::string16(), kFontPx11, kSecondary);
  score_->SetHorizontalAlignment(views::Label::ALIGN_RIGHT);
  AddChildView(score_);
}

MeleeAssistRankItemView::~MeleeAssistRankItemView() = default;

void MeleeAssistRankItemView::Fill(int index, const MeleeAssist& entry) {
  if (medal_) {
    // The clamp keeps the array access in range: index 1 gives silver, and an index above 2 would
    // give bronze.
    medal_image_ = kMedals[std::clamp(index, 0, 2)];
    if (const gfx::ImageSkia* image = GetImageSkiaNamed(medal_image_))
      medal_->SetImage(*image);
  } else {
    rank_->SetText(base::UTF8ToUTF16(std::to_string(index + 1)));
  }
  // The fallback goes in before the URL, so an entry without a picture does not keep the one from
  // an earlier Fill.
  if (const gfx::ImageSkia* fallback = GetImageSkiaNamed(IDR_LOGIN_AVATAR_NONE))
    avatar_->SetImage(*fallback, 0);
  if (!entry.face_url.empty())
    avatar_->SetImageUrl(entry.face_url, 0);
  // The name is only stored here; the Layout call below puts it on the label, because eliding
  // needs the label's final width.
  uname_ = base::UTF8ToUTF16(entry.uname);
  score_->SetText(base::UTF8ToUTF16(std::to_string(entry.score)));
  Layout();
}

// At a scale of 1 and a width of 300, the rank starts at 16, the avatar at 16 + 24 + 5 = 45 and
// the name at 45 + 24 + 6 = 75. The score starts at 300 - 20 - 60 = 220, which leaves the name 220
// - 10 - 75 = 135.
void MeleeAssistRankItemView::Layout() {
  int x = 16;
  views::View* rank = medal_ ? static_cast<views::View*>(medal_) : rank_;
  const int rank_h = medal_ ? GetLengthByDPIScale(30) : rank_->GetPreferredSize().height();
  rank->SetBounds(x, (height() - rank_h) / 2, GetLengthByDPIScale(kRankWidth), rank_h);
  x += GetLengthByDPIScale(kRankWidth) + 5;
  const int avatar = GetLengthByDPIScale(kAvatar);
  avatar_->SetBounds(x, (height() - avatar) / 2, avatar, avatar);
  x += avatar + 6;
  const int value_x = width() - 20 - kValueWidth;
  const int name_h = name_->GetPreferredSize().height();
  name_->SetBounds(x, (height() - name_h) / 2, std::max(0, value_x - 10 - x), name_h);
  melee_texts::SetElidedText(name_, uname_);
  const int score_h = score_->GetPreferredSize().height();
  score_->SetBounds(value_x, (height() - score_h) / 2, kValueWidth, score_h);
}

// The list -------------------------------------------------------------------

MeleeAssistRankView::MeleeAssistRankView(int pk_id, std::function<void(bool)> show_hint, secret::SecretCore* core)
    : MeleeListView(core), pk_id_(pk_id), show_hint_(std::move(show_hint)) {}

MeleeAssistRankView::~MeleeAssistRankView() = default;

void MeleeAssistRankView::Init() {
  // InitList has to run first: it creates the grid and the state label that the calls below use.
  InitList(u"本场无人贡献，继续加油哦~", MeleeCards::kNone, 3);
  for (int type : {static_cast<int>(kMedalRow), static_cast<int>(kNumberRow)}) {
    grid()->RegisterItemConstructor(type, base::Bind([](GridView* grid, int type) -> GridItemView* {
                                      return new MeleeAssistRankItemView(type, grid);
                                    }, grid(), type));
  }
  Request(false);
  ShowState(kLoading, false);
  show_hint_(false);
}

// Sends next_value_ as the cursor, 0 for the first page. The callback is bound to a weak pointer,
// so a reply that arrives after the view is gone is dropped.
void MeleeAssistRankView::Request(bool append) {
  secret::SecretCore* core = this->core();
  if (!core || !core->user_context())
    return;
  secret::RequestHandle request;
  core->live_streaming_service()->GetBattleAssistRank(
      &request, core->account_info().uid, core->user_context()->room_id(), pk_id_, next_value_,
      base::Bind(&MeleeAssistRankView::OnReply, weak_factory_.GetWeakPtr(), append));
  orvelle::StartSecretRequest(&request);
}

void MeleeAssistRankView::OnReply(bool append, bool ok, int code, const std::string& message, int next_value,
                                  const std::vector<MeleeAssist>& entries) {
  // A reply counts as a success only when the request went through and the site's code is 0.
  OnRanks(ok && code == 0, next_value, entries, append);
}

void MeleeAssistRankView::OnRanks(bool success, int next_value, const std::vector<MeleeAssist>& entries,
                                  bool append) {
  LOG(INFO) << "## MELEE ## Battle contributors: " << entries.size() << " next: " << next_value
            << (success ? "" : " (failed)");
  // A failed page leaves the cursor alone, so the next scroll asks for the same page again.
  if (success)
    next_value_ = next_value;
  // New entries must be in entries_ before EndLoadMore, which reloads the grid from the row count.
  // A failed page keeps the rows already shown.
  if (append) {
    if (success)
      entries_.insert(entries_.end(), entries.begin(), entries.end());
    EndLoadMore(success);
    return;
  }
  if (success)
    entries_ = entries;
  const bool content = success && !entries_.empty();
  ShowState(!success ? kFailed : content ? kContent : kEmpty, content);
  show_hint_(content);
  if (content)
    grid()->Reload(GridView::kScrollToTop);
}

gfx::Size MeleeAssistRankView::GetItemSize(int section) {
  return gfx::Size(std::max(1, grid() ? grid()->width() : 1), GetLengthByDPIScale(kRowHeight));
}

// The index is checked against entries_ before the row is filled; a view outside the range is left
// as it is.
void MeleeAssistRankView::UpdateItemView(GridItemView* view) {
  if (view->index() >= 0 && view->index() < static_cast<int>(entries_.size()))
    static_cast<MeleeAssistRankItemView*>(view)->Fill(view->index(), entries_[view->index()]);
}

// A cursor below 1 means there is no further page, which also blocks loading before the first
// reply. After a reply with next value 2 the next page is requested with 2; a reply with 0 ends
// the paging.
void MeleeAssistRankView::OnScrollNearBottom(int unused, int direction, int scroll_reason) {
  if (BeginLoadMore(next_value_ >= 1))
    Request(true);
}

/*
 * Turns the toolbar's requests into asynchronous service calls and hands the replies to the view.
 * Each request takes the same path: a service method fills a handle and takes a weakly bound
 * callback, then StartSecretRequest sends it. Lucky gift and activity replies have one shape and
 * share OnInfo, an optional icon download, OnIcon and Deliver; the InfoKind bound at the start
 * travels along and picks the view call at the end. The other replies reach the view in a single
 * step.
 */
#include "orvelle/orvelle/ui/toolbar/toolbar_presenter_impl.h"

#include "base/bind.h"
#include "orvelle/orvelle/ui/image_util/image_decoder.h"
#include "secret/public/danmaku_qina_service.h"
#include "secret/public/secret_core.h"
#include "secret/public/start_secret_request.h"
#include "secret/public/user_context.h"
#include "ui/gfx/image/image_skia.h"

ToolBarPresenterImpl::ToolBarPresenterImpl(ToolBarPresenterView* view, secret::SecretCore* secret_core)
    : view_(view), secret_core_(secret_core) {}

ToolBarPresenterImpl::~ToolBarPresenterImpl() = default;

// Dereferences secret_core_ without a test, so callers must have ruled out null first, as each
// request method does.
int64_t ToolBarPresenterImpl::RoomId() const {
  return secret_core_->user_context()->room_id();
}

void ToolBarPresenterImpl::RequestColiveEntrance() {
  if (!secret_core_)
    return;
  secret::RequestHandle request;
  secret_core_->live_streaming_service()->GetColiveEntrance(
      &request, RoomId(), base::Bind(&ToolBarPresenterImpl::OnColiveEntrance, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

void ToolBarPresenterImpl::RequestLuckyGiftInfo() {
  if (!secret_core_)
    return;
  secret::RequestHandle request;
  // Binding the kind in front leaves OnInfo's remaining parameters to be filled by the reply, so
  // one handler can serve two requests.
  secret_core_->live_streaming_service()->GetLuckyGiftInfo(
      &request, RoomId(), base::Bind(&ToolBarPresenterImpl::OnInfo, weak_factory_.GetWeakPtr(), InfoKind::kLuckyGift));
  orvelle::StartSecretRequest(&request);
}

void ToolBarPresenterImpl::RequestBattleEntrance() {
  if (!secret_core_)
    return;
  secret::RequestHandle request;
  secret_core_->live_streaming_service()->GetBattleEntrance(
      &request, RoomId(), base::Bind(&ToolBarPresenterImpl::OnBattleEntrance, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

void ToolBarPresenterImpl::RequestActivityInfo() {
  if (!secret_core_)
    return;
  secret::RequestHandle request;
  secret_core_->live_streaming_service()->GetActivityInfo(
      &request, RoomId(), base::Bind(&ToolBarPresenterImpl::OnInfo, weak_factory_.GetWeakPtr(), InfoKind::kActivity));
  orvelle::StartSecretRequest(&request);
}

void ToolBarPresenterImpl::RequestBattleStartInfo() {
  if (!secret_core_)
    return;
  secret::RequestHandle request;
  secret_core_->live_streaming_service()->StartBattle(
      &request, RoomId(), base::Bind(&ToolBarPresenterImpl::OnBattleStartInfo, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

void ToolBarPresenterImpl::RequestBattlePanelEntry() {
  if (!secret_core_)
    return;
  secret::RequestHandle request;
  // Needs the signed-in account's uid in addition to the room, unlike the other requests here.
  secret_core_->live_streaming_service()->GetBattlePanelEntry(
      &request, secret_core_->account_info().uid, RoomId(),
      base::Bind(&ToolBarPresenterImpl::OnBattlePanelEntry, weak_factory_.GetWeakPtr()));
  orvelle::StartSecretRequest(&request);
}

// The value counts only when the request succeeded with code 0; after a failure the view gets
// false for both arguments.
void ToolBarPresenterImpl::OnColiveEntrance(bool ok, int code, const std::string& message, const bool& value) {
  const bool show = ok && code == 0;
  view_->OnColiveEntrance(show, show && value);
}

// The value is passed on as received even after a failure, so the view has to combine both flags,
// as ToolBarView does with show && available.
void ToolBarPresenterImpl::OnBattleEntrance(bool ok, int code, const std::string& message, const bool& value) {
  view_->OnBattleEntrance(ok && code == 0, value);
}

void ToolBarPresenterImpl::OnInfo(InfoKind kind, bool ok, int code, const std::string& message,
                                  const LuckyGiftInfo& info) {
  if (!ok || code != 0) {
    Deliver(kind, false, info, nullptr);
    return;
  }
  // Without an icon address there is nothing to download, so the entrance is delivered at once
  // with a null icon.
  if (info.icon.empty()) {
    Deliver(kind, true, info, nullptr);
    return;
  }
  secret::RequestHandle request;
  // base::Bind stores its own copy of info, which is needed because the download ends after this
  // reply's reference is gone.
  secret_core_->danmaku_qina_service()->DownloadData(
      &request, info.icon, base::Bind(&ToolBarPresenterImpl::OnIcon, weak_factory_.GetWeakPtr(), kind, info));
  orvelle::StartSecretRequest(&request);
}

void ToolBarPresenterImpl::OnIcon(InfoKind kind, LuckyGiftInfo info, bool ok, const std::string& bytes) {
  gfx::ImageSkia icon;
  // A failed, empty or undecodable download leaves the image null. The entrance is still delivered
  // with ok true, because its title and address are valid without a picture.
  if (ok && !bytes.empty())
    icon = orvelle::DecodeImage(bytes.data(), bytes.size());
  // The pointer refers to a local image and is valid only during this call, so the view has to
  // copy what it wants to keep.
  Deliver(kind, true, info, icon.isNull() ? nullptr : &icon);
}

void ToolBarPresenterImpl::Deliver(InfoKind kind, bool ok, const LuckyGiftInfo& info, const gfx::ImageSkia* icon) {
  if (kind == InfoKind::kLuckyGift)
    view_->OnLuckyGiftInfo(ok, info, icon);
  else
    view_->OnActivityInfo(ok, info, icon);
}

void ToolBarPresenterImpl::OnBattleStartInfo(bool ok, int code, const std::string& message,
                                             const secret::LiveStreamingService::BattleStartInfo& info) {
  view_->OnBattleStartInfo(ok, code, message, info);
}

void ToolBarPresenterImpl::OnBattlePanelEntry(bool ok, int code, const std::string& message,
                                              const secret::LiveStreamingService::BattlePanelEntryInfo& info) {
  view_->OnBattlePanelEntry(ok, code, message, info);
}

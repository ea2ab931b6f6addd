// Asks the service core for the bottom toolbar's entrances (co-streaming,
// lucky gift, battle, activity), their icons and the battle records, and
// hands every reply straight to the toolbar. Keeps no state; replies that
// arrive after the presenter is gone are dropped. UI thread only.
#pragma once

#include <string>

#include "base/memory/weak_ptr.h"
#include "orvelle/orvelle/ui/toolbar/toolbar_presenter.h"

namespace secret {
class SecretCore;
}

class ToolBarPresenterImpl : public ToolBarPresenter {
 public:
  // |view| owns the presenter. A null |secret_core| sends nothing.
  ToolBarPresenterImpl(ToolBarPresenterView* view, secret::SecretCore* secret_core);
  ~ToolBarPresenterImpl() override;
  ToolBarPresenterImpl(const ToolBarPresenterImpl&) = delete;
  ToolBarPresenterImpl& operator=(const ToolBarPresenterImpl&) = delete;

  // ToolBarPresenter:
  void RequestColiveEntrance() override;
  void RequestLuckyGiftInfo() override;
  void RequestBattleEntrance() override;
  void RequestActivityInfo() override;
  void RequestBattleStartInfo() override;
  void RequestBattlePanelEntry() override;

 private:
  using LuckyGiftInfo = secret::LiveStreamingService::LuckyGiftInfo;
  // Which view call a lucky-gift-shaped reply goes to.
  enum class InfoKind { kLuckyGift, kActivity };

  int64_t RoomId() const;
  void OnColiveEntrance(bool ok, int code, const std::string& message, const bool& value);
  void OnBattleEntrance(bool ok, int code, const std::string& message, const bool& value);
  void OnInfo(InfoKind kind, bool ok, int code, const std::string& message, const LuckyGiftInfo& info);
  void OnIcon(InfoKind kind, LuckyGiftInfo info, bool ok, const std::string& bytes);
  void Deliver(InfoKind kind, bool ok, const LuckyGiftInfo& info, const gfx::ImageSkia* icon);
  void OnBattleStartInfo(bool ok, int code, const std::string& message,
                         const secret::LiveStreamingService::BattleStartInfo& info);
  void OnBattlePanelEntry(bool ok, int code, const std::string& message,
                          const secret::LiveStreamingService::BattlePanelEntryInfo& info);

  ToolBarPresenterView* view_;
  secret::SecretCore* secret_core_;
  base::WeakPtrFactory<ToolBarPresenterImpl> weak_factory_{this};
};

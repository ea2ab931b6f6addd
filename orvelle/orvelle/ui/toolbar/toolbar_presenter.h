// The bottom toolbar and its presenter talk through these two interfaces:
// the toolbar asks for the room's server-driven entrances and battle
// records, the presenter answers each request on its own. UI thread only.
#pragma once

#include <string>

#include "secret/public/live_streaming_service.h"

namespace gfx {
class ImageSkia;
}

class ToolBarPresenterView {
 public:
  virtual ~ToolBarPresenterView() = default;
  virtual void OnColiveEntrance(bool show, bool available) = 0;
  // |icon| is null when the entry has none or it could not be fetched.
  virtual void OnLuckyGiftInfo(bool ok, const secret::LiveStreamingService::LuckyGiftInfo& info,
                               const gfx::ImageSkia* icon) = 0;
  virtual void OnBattleEntrance(bool show, bool available) = 0;
  virtual void OnActivityInfo(bool ok, const secret::LiveStreamingService::LuckyGiftInfo& info,
                              const gfx::ImageSkia* icon) = 0;
  virtual void OnBattleStartInfo(bool ok, int code, const std::string& message,
                                 const secret::LiveStreamingService::BattleStartInfo& info) = 0;
  virtual void OnBattlePanelEntry(bool ok, int code, const std::string& message,
                                  const secret::LiveStreamingService::BattlePanelEntryInfo& info) = 0;
};

class ToolBarPresenter {
 public:
  virtual ~ToolBarPresenter() = default;
  virtual void RequestColiveEntrance() = 0;
  virtual void RequestLuckyGiftInfo() = 0;
  virtual void RequestBattleEntrance() = 0;
  virtual void RequestActivityInfo() = 0;
  virtual void RequestBattleStartInfo() = 0;
  virtual void RequestBattlePanelEntry() = 0;
};

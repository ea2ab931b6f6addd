// Settings of the capture items: game, display and window capture.
#pragma once

#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"

class GameSceneItemHelper : public SceneItemHelper {
 public:
  using SceneItemHelper::SceneItemHelper;

  // The capturable windows, without an unnamed first entry and without the
  // shell's own windows.
  std::vector<StringListItem> GetWindows() const;
  // Captures that window rather than any full-screen program.
  void SetGameWindow(const std::string& window);
  bool GetAdaptedGame() const { return GetBoolValue("adapted_game", false); }
  void SetAdaptedGame(bool on) { SetBoolValue("adapted_game", on); }
  bool GetAntiCheatHook() const { return GetBoolValue("anti_cheat_hook", false); }
  void SetAntiCheatHook(bool on) { SetBoolValue("anti_cheat_hook", on); }
  bool GetSliCompatibility() const { return GetBoolValue("sli_compatibility", false); }
  void SetSliCompatibility(bool on) { SetBoolValue("sli_compatibility", on); }
};

class MonitorSceneItemHelper : public SceneItemHelper {
 public:
  using SceneItemHelper::SceneItemHelper;

  std::vector<IntListItem> GetMonitors() const { return GetIntList("monitor"); }
  int64_t GetMonitor() const { return GetInt64Value("monitor", 0); }
  void SetMonitor(int64_t monitor) { SetInt64Value("monitor", monitor); }
  bool GetCaptureCursor() const { return GetBoolValue("capture_cursor", false); }
  void SetCaptureCursor(bool on) { SetBoolValue("capture_cursor", on); }
  bool HasCompatibilityOption() const;
};

class WindowSceneItemHelper : public SceneItemHelper {
 public:
  using SceneItemHelper::SceneItemHelper;

  // The capturable windows without the shell's own; the first entry stays.
  std::vector<StringListItem> GetWindows() const;
  bool GetCursor() const { return GetBoolValue("cursor", false); }
  void SetCursor(bool on) { SetBoolValue("cursor", on); }
  bool GetCaptureFromWholeScreen() const { return GetBoolValue("capture_from_whole_screen", false); }
  void SetCaptureFromWholeScreen(bool on) { SetBoolValue("capture_from_whole_screen", on); }
};

// Drops the windows of the system shell from a window list.
void RemoveShellWindows(std::vector<StringListItem>* windows);

// What the overlay settings page changes live on the running comment
// overlay, and the sample messages its preview button feeds in. The
// program's link goes to the overlay holder of the application object;
// tests install their own. UI thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/strings/string16.h"

// One sample message of the preview; fields not set keep these values.
struct DanmakuPreviewSample {
  int type = -1;
  int64_t uid = 0;
  std::vector<std::pair<int, base::string16>> flags;  // (kind, text)
  base::string16 title;
  base::string16 user_name;
  base::string16 text;
  base::string16 gift_name;
  base::string16 action;
  bool is_vip = false;
  bool is_svip = false;
  int guard_level = 0;
  int gift_id = 0;
  int count = 0;
  int price = 0;
  int64_t value = 0;
  int super_gift_count = 0;
  int combo_count = 0;
  int is_gold = 0;
  int64_t time = 0;
};

class DanmakuOverlayLink {
 public:
  virtual ~DanmakuOverlayLink() = default;
  virtual void ApplyTheme(int theme, bool repaint) = 0;
  virtual void SetTheme(int theme, bool repaint) = 0;
  // Alpha 0 .. 255.
  virtual void SetTransparency(int alpha) = 0;
  virtual void SetFontSize(int size) = 0;
  virtual void SetFluency(int level) = 0;
  virtual void SetShowGiftIcon(bool show) = 0;
  virtual void SetShowSysMsg(bool show) = 0;
  virtual void SetSplittingGift(bool split, int mode) = 0;
  virtual void SetGiftEffectsEnabled(bool enabled) = 0;
  virtual void SetGiftFilter(bool filter) = 0;
  virtual void SetSuspending(bool suspending) = 0;
  virtual void SetQualityChecking(bool checking) = 0;
  virtual void SetHardwareAcceleration(bool enabled) = 0;
  virtual void SetTTSEnabled(bool enabled) = 0;
  virtual void SetTTSSource(const base::string16& voice) = 0;
  virtual void SetTTSSpeed(int speed) = 0;
  virtual void SetTTSVolume(int volume) = 0;
  virtual void SchedulePaint() = 0;
  virtual void AddDanmaku(const DanmakuPreviewSample& sample) = 0;
};

// The installed link, else the program's.
DanmakuOverlayLink* GetDanmakuOverlayLink();
// Installs |link| (not owned); null restores the program's.
void SetDanmakuOverlayLinkForTesting(DanmakuOverlayLink* link);

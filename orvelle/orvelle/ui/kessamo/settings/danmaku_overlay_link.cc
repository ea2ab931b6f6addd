#include "orvelle/orvelle/ui/kessamo/settings/danmaku_overlay_link.h"

namespace {

DanmakuOverlayLink* g_testing_link = nullptr;

// The program has no comment overlay window yet: the page's live changes
// have nothing to show on, and its saved preferences are what the overlay
// reads once it opens.
class ProgramOverlayLink : public DanmakuOverlayLink {
 public:
  void ApplyTheme(int, bool) override {}
  void SetTheme(int, bool) override {}
  void SetTransparency(int) override {}
  void SetFontSize(int) override {}
  void SetFluency(int) override {}
  void SetShowGiftIcon(bool) override {}
  void SetShowSysMsg(bool) override {}
  void SetSplittingGift(bool, int) override {}
  void SetGiftEffectsEnabled(bool) override {}
  void SetGiftFilter(bool) override {}
  void SetSuspending(bool) override {}
  void SetQualityChecking(bool) override {}
  void SetHardwareAcceleration(bool) override {}
  void SetTTSEnabled(bool) override {}
  void SetTTSSource(const base::string16&) override {}
  void SetTTSSpeed(int) override {}
  void SetTTSVolume(int) override {}
  void SchedulePaint() override {}
  void AddDanmaku(const DanmakuPreviewSample&) override {}
};

}  // namespace

DanmakuOverlayLink* GetDanmakuOverlayLink() {
  static ProgramOverlayLink program;
  return g_testing_link ? g_testing_link : &program;
}

void SetDanmakuOverlayLinkForTesting(DanmakuOverlayLink* link) {
  g_testing_link = link;
}

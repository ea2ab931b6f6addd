#ifndef ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MAIN_VIEW_MELEE_OBSERVER_H_
#define ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MAIN_VIEW_MELEE_OBSERVER_H_

#include <string>

#include "orvelle/orvelle/kessamo/melee/melee_ui_observer.h"

// The main window's part in a battle: it opens the matching window, puts
// the score bar over the preview for the battle and takes it away after,
// and shows the site's message when a request failed. UI thread only.
class MainViewMeleeObserver : public kessamo::MeleeUIObserver {
 public:
  MainViewMeleeObserver();
  ~MainViewMeleeObserver() override;
  MainViewMeleeObserver(const MainViewMeleeObserver&) = delete;
  MainViewMeleeObserver& operator=(const MainViewMeleeObserver&) = delete;

  bool score_bar_placed() const { return slot_request_ != -1; }

  // kessamo::MeleeUIObserver:
  void OnMeleeStatusChanged(int status) override;
  void OnMeleeError(bool valid_resp, int code, const std::string& msg) override;

 private:
  int slot_request_ = -1;
};

#endif  // ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MAIN_VIEW_MELEE_OBSERVER_H_

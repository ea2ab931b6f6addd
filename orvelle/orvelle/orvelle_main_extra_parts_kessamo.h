// The live-streaming mode's share of start-up and shutdown: a pending
// installer, the first-run report, speech of comments, the update check,
// and saving the scene collection at the end.
#pragma once

#include "orvelle/orvelle/orvelle_main_extra_parts.h"

class OrvelleMainExtraPartsKessamo : public OrvelleMainExtraParts {
 public:
  // OrvelleMainExtraParts:
  void PreEarlyInitialization() override;
  void PostLogin() override;
  void PreApplicationStart() override;
  void PostApplicationStart() override;
  void PostMainMessageLoopRun() override;
};

// The upload mode's share of start-up and shutdown: its services before the
// application starts, the start-up report, the sleep inhibitor and the
// stored uploads after, and everything undone after the main loop.
#pragma once

#include "orvelle/orvelle/orvelle_main_extra_parts.h"

class OrvelleMainExtraPartsUGC : public OrvelleMainExtraParts {
 public:
  // OrvelleMainExtraParts:
  void PreApplicationStart() override;
  void PostApplicationStart() override;
  void PostMainMessageLoopRun() override;
};

// The upload mode's share of start-up and shutdown: its services before the
// application starts, the start-up report, the sleep inhibitor and the
// stored uploads after, the end once they all ended (upload_mode_end.h),
// and everything undone after the main loop.
#pragma once

#include <memory>

#include "orvelle/orvelle/orvelle_main_extra_parts.h"

class UploadModeEnd;

class OrvelleMainExtraPartsUGC : public OrvelleMainExtraParts {
 public:
  // OrvelleMainExtraParts:
  void PreApplicationStart() override;
  void PostApplicationStart() override;
  void PostMainMessageLoopRun() override;

 private:
  std::unique_ptr<UploadModeEnd> end_;
};

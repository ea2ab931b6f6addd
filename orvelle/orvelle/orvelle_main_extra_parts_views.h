// The views kit's share of start-up: the views delegate, and the global
// hotkeys once the application started.
#pragma once

#include "orvelle/orvelle/orvelle_main_extra_parts.h"

class OrvelleMainExtraPartsViews : public OrvelleMainExtraParts {
 public:
  // OrvelleMainExtraParts:
  void ToolkitInitialized() override;
  void PostApplicationStart() override;
};

// PrefRegistrySimple lives in base/prefs/pref_registry.h.
#pragma once

#include "base/prefs/pref_registry.h"

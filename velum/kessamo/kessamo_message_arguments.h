// Reading the positional arguments of a web-process message (a GVariant
// tuple): a missing or non-text position reads as an empty text.
#pragma once

#include <glib.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "velum/kessamo/velum_types.h"

namespace velum {

std::string StringArgument(GVariant* args, size_t position);
// One string value per key, from positions 0, 1, ...
std::unique_ptr<VelumValueMap> StringArgumentMap(GVariant* args, std::initializer_list<const char*> keys);

}  // namespace velum

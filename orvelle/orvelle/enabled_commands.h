// The command ids each application mode enables, in the order the command
// controller enables them. Nothing disables a command afterwards.
#pragma once

#include <vector>

namespace orvelle {

// Every id of 10001-10066 except the comment user menu's 10051-10054.
std::vector<int> KessamoEnabledCommands();

// 30001-30006 and 30008-30013.
std::vector<int> UGCEnabledCommands();

}  // namespace orvelle

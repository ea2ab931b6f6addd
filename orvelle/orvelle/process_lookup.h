// Questions about other processes, answered from /proc. Any thread; each
// call reads /proc afresh.
#pragma once

#include <string>
#include <sys/types.h>

namespace orvelle {

// False only when the process exists but its details are closed to us (it
// belongs to another user or runs with more rights); true for our own
// processes and for ids that no process holds.
bool IsProcessQueryAllowed(pid_t process_id);

// The lowest id of a process whose executable file name equals
// |executable_name| (compared case-insensitively), 0 when none does.
pid_t FindProcessIdByName(const std::string& executable_name);

}  // namespace orvelle

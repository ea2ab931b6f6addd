// Runs slow work (password hashing) on a GLib worker thread and its
// completion back on the calling thread's main context, so the server loop
// never stalls on it.
#pragma once

#include <functional>

namespace site {

void RunInBackground(std::function<void()> work, std::function<void()> done);

}  // namespace site

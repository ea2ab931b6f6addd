// A compositing manager (xcompmgr) on the test process's display that the
// test starts and stops while programs run, as a desktop's compositor can
// come and go. Stopped with the object.
#pragma once

#include <filesystem>

#include "tests/support/child_process.h"

namespace orvelle_test {

class SwitchedCompositor {
 public:
  // |dir| keeps the compositor's output.
  explicit SwitchedCompositor(std::filesystem::path dir) : dir_(std::move(dir)) {}
  SwitchedCompositor(const SwitchedCompositor&) = delete;
  SwitchedCompositor& operator=(const SwitchedCompositor&) = delete;

  // True once the screen is composited (_NET_WM_CM_S0 has an owner).
  bool Start();
  // True once nobody composites the screen any more.
  bool Stop();

 private:
  std::filesystem::path dir_;
  ChildProcess compositor_;
};

}  // namespace orvelle_test

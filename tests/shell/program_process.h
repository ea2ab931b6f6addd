// The program's process helpers under their earlier names; they live in
// tests/support/program_process.h.
#pragma once

#include "tests/support/program_process.h"

namespace shell_test {

using orvelle_test::CloseProgramWindow;
using orvelle_test::DismissWindow;
using orvelle_test::ProgramHome;
using orvelle_test::ProgramProcess;
using orvelle_test::WaitFor;

}  // namespace shell_test

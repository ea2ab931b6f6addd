// The log readers under their earlier names; they live in
// tests/support/log_reading.h.
#pragma once

#include "tests/support/log_reading.h"

namespace shell_test {

using orvelle_test::Count;
using orvelle_test::LinesOf;
using orvelle_test::Logged;
using orvelle_test::PhaseTrace;

}  // namespace shell_test

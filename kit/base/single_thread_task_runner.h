// SingleThreadTaskRunner lives in base/task_runner.h with the other runners.
#pragma once

#include "base/task_runner.h"

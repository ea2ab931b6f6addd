// The device bitmap of a decoded image: the image itself for software
// targets, a copy on a server-side pixmap for hardware ones. Null (after a
// warning) when it cannot be made.
#pragma once

#include "orvelle/orvelle/ui/kessamo/danmaku_qina/surface_ref.h"

SurfaceRef MakeDeviceBitmap(const SurfaceRef& source, bool hardware);

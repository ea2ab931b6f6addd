// The 100 % bitmap of an image as a GdkPixbuf, for the GTK and desktop
// services that take one.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "ui/gfx/image/image_skia.h"

// A new reference, or null for an empty image.
GdkPixbuf* PixbufFromImage(const gfx::ImageSkia& image);

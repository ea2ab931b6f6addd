/*
 * Measures the primary monitor, or the first one when none is marked primary, and keeps the
 * defaults for what GDK cannot tell.
 */
#include "orvelle/orvelle/screen_metrics.h"

// Reads GDK's monitor list and the screen's font resolution (Xft.dpi).
#include <gdk/gdk.h>

namespace orvelle {

ScreenMetrics GetPrimaryScreenMetrics() {
  ScreenMetrics metrics;
  GdkDisplay* display = gdk_display_get_default();
  if (!display)
    return metrics;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor)
    monitor = gdk_display_get_monitor(display, 0);
  if (monitor) {
    GdkRectangle geometry;
    gdk_monitor_get_geometry(monitor, &geometry);
    // GDK's geometry is in scaled units: a width of 1920 at scale 2 is 3840 device pixels.
    const int scale = gdk_monitor_get_scale_factor(monitor);
    metrics.width = geometry.width * scale;
    metrics.height = geometry.height * scale;
  }
  const double resolution = gdk_screen_get_resolution(gdk_display_get_default_screen(display));
  // GDK returns -1 when no resolution is set.
  if (resolution > 0)
    metrics.dpi = static_cast<int>(resolution);
  return metrics;
}

}  // namespace orvelle

// The overlay's one render device: text, targets and image decoding for
// every overlay part, on any thread.
//
// Text: each thread gets a Pango font map and context of its own (made on
// its first layout, released when the thread ends), so no Pango object is
// shared between threads; a layout must be used on the thread that made
// it. The default face is the fontconfig CJK sans for zh-cn, weight 400,
// 15 px, at 96 dpi, so layout units are DIP.
//
// Targets: "software" targets are Cairo image surfaces; "hardware" targets
// are X server-side pixmaps on the device's own X connection (cairo-xlib),
// whose drawing Cairo serialises on the connection's device lock. The X
// connection is the device: it is held through a counted handle, and
// HandleDeviceError swaps in a new one under a lock, so a thread that is
// still drawing on the old one keeps it alive until it lets go.
//
// Faults: device loss, recreate-target and wrong-domain are result codes of
// our own (DeviceResult); tests inject them to walk the recovery paths.
#pragma once

#include <pango/pango.h>

#include <deque>
#include <string>

#include "base/memory/ref_counted.h"
#include "base/strings/string16.h"
#include "base/synchronization/lock.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/surface_ref.h"

enum class DeviceResult {
  kOk = 0,
  kDeviceRemoved,
  kDeviceReset,
  kRecreateTarget,
  kWrongResourceDomain,
  kFailed,
};

// The spelling of a result in log lines.
const char* DeviceResultName(DeviceResult result);

class XRenderDevice;

class D2DManager {
 public:
  static constexpr float kDefaultFontSize = 15.0f;

  static D2DManager* GetInstance();

  D2DManager(const D2DManager&) = delete;
  D2DManager& operator=(const D2DManager&) = delete;

  float GetDpiX() const { return dpi_x_; }
  float GetDpiY() const { return dpi_y_; }
  // The default face's family name.
  const std::string& font_family() const { return font_family_; }

  // A layout of `text` in the default face on the calling thread's context,
  // `max_width` DIP wide (wrapping words). A new reference (g_object_unref).
  PangoLayout* CreateTextLayout(const base::string16& text, int max_width, int max_height);

  // A memory target of `width` x `height` pixels, cleared; null on failure.
  SurfaceRef CreateImageTarget(int width, int height);
  // A server-side target; null without a device or on failure.
  SurfaceRef CreateSurfaceTarget(int width, int height);
  // The first frame of PNG, JPEG, GIF or BMP bytes as a premultiplied
  // ARGB32 image; null (after a warning) for empty or unreadable bytes.
  SurfaceRef LoadImageFromMemory(const std::string& bytes);

  // True when `result` says the device was lost and a new one was made.
  bool HandleDeviceError(DeviceResult result);
  bool HasDevice();

  // The result of ending a drawing on an owned target: the fault a test
  // queued for it, else kOk.
  DeviceResult TakeEndDrawResult();
  // The fault a test queued for the next server-side target, else kOk.
  DeviceResult TakeSurfaceResult();
  // The fault a test queued for the next blit of a server-side target to a
  // window, else kOk.
  DeviceResult TakeBlitResult();

  // Each queued fault is taken by the next matching operation.
  void QueueEndDrawFaultForTesting(DeviceResult result);
  void QueueSurfaceFaultForTesting(DeviceResult result);
  void QueueBlitFaultForTesting(DeviceResult result);
  // Makes the next device creation fail (as if no X server answered).
  void FailNextDeviceCreationForTesting();
  int device_generation_for_testing();

 private:
  D2DManager();
  ~D2DManager() = delete;

  scoped_refptr<XRenderDevice> device();
  // Opens a new connection; false keeps no device.
  bool CreateDevice();

  float dpi_x_ = 96.0f;
  float dpi_y_ = 96.0f;
  std::string font_family_;

  base::Lock device_lock_;
  scoped_refptr<XRenderDevice> device_;
  int device_generation_ = 0;
  bool fail_next_device_ = false;

  base::Lock fault_lock_;
  std::deque<DeviceResult> end_draw_faults_;
  std::deque<DeviceResult> surface_faults_;
  std::deque<DeviceResult> blit_faults_;
};

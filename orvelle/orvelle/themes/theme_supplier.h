// A source of theme overrides: tints, colours, display properties and a few
// images. Shared across threads; the last reference going deletes it on the
// FILE thread (at once when released there), so that a pack's mapped file is
// closed off the UI thread. Every lookup of the base answers "not supplied".
#pragma once

#include "base/memory/ref_counted.h"
#include "base/sequenced_task_runner_helpers.h"
#include "orvelle/orvelle/orvelle_thread.h"
#include "ui/base/layout.h"
#include "ui/gfx/color_utils.h"
#include "ui/gfx/image/image.h"
#include "ui/gfx/skia/SkColor.h"

namespace base {
class RefCountedMemory;
}

class ThemeSupplier
    : public base::RefCountedThreadSafe<ThemeSupplier, OrvelleThread::DeleteOnFileThread> {
 public:
  ThemeSupplier() = default;
  ThemeSupplier(const ThemeSupplier&) = delete;
  ThemeSupplier& operator=(const ThemeSupplier&) = delete;

  // Called when a theme service takes this supplier and when it lets go.
  virtual void StartUsingTheme();
  virtual void StopUsingTheme();

  virtual bool GetTint(int id, color_utils::HSL* hsl) const;
  virtual bool GetColor(int id, SkColor* color) const;
  virtual bool GetDisplayProperty(int id, int* result) const;
  // An empty image when not supplied.
  virtual gfx::Image GetImageNamed(int id);
  // New bytes the caller adopts (a reference count of 0), or null.
  virtual base::RefCountedMemory* GetRawData(int id, ui::ScaleFactor scale_factor) const;
  virtual bool HasCustomImage(int id) const;

 protected:
  friend struct OrvelleThread::DeleteOnThread<OrvelleThread::FILE>;
  friend class base::RefCountedThreadSafe<ThemeSupplier, OrvelleThread::DeleteOnFileThread>;
  friend class base::DeleteHelper<ThemeSupplier>;
  virtual ~ThemeSupplier();
};

#ifndef UI_BASE_THEME_PROVIDER_H_
#define UI_BASE_THEME_PROVIDER_H_

#include "ui/base/layout.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/skia/SkColor.h"

namespace base {
class RefCountedMemory;
}

namespace ui {

// Themed images, colours and properties by id; a widget hands its views
// the provider of its window.
class ThemeProvider {
 public:
  virtual ~ThemeProvider() = default;
  virtual gfx::ImageSkia* GetImageSkiaNamed(int id) const = 0;
  virtual SkColor GetColor(int id) const = 0;
  // False when the property is not set.
  virtual bool GetDisplayProperty(int id, int* result) const = 0;
  virtual bool ShouldUseNativeFrame() const = 0;
  virtual bool HasCustomImage(int id) const = 0;
  virtual base::RefCountedMemory* GetRawData(int id, ScaleFactor scale_factor) const = 0;
};

}  // namespace ui

#endif  // UI_BASE_THEME_PROVIDER_H_

#ifndef UI_BASE_VIEW_PROP_H_
#define UI_BASE_VIEW_PROP_H_

#include <string>

#include "ui/gfx/native_widget_types.h"

namespace ui {

// Attaches a named pointer to a native view for as long as the ViewProp
// lives (g_object data on the GtkWidget). A newer prop with the same key on
// the same view replaces the older one. Use on the UI thread.
class ViewProp {
 public:
  ViewProp(gfx::NativeView view, const char* key, void* data);
  ViewProp(const ViewProp&) = delete;
  ViewProp& operator=(const ViewProp&) = delete;
  ~ViewProp();

  // The data under |key| on |view|, or null.
  static void* GetValue(gfx::NativeView view, const char* key);

  const char* Key() const { return key_.c_str(); }

 private:
  static void OnViewDestroyed(void* data, void* where_the_object_was);

  gfx::NativeView view_;
  std::string key_;
  void* data_;
};

}  // namespace ui

#endif  // UI_BASE_VIEW_PROP_H_

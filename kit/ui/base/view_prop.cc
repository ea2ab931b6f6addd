#include "ui/base/view_prop.h"

#include <gtk/gtk.h>

namespace ui {

ViewProp::ViewProp(gfx::NativeView view, const char* key, void* data)
    : view_(view), key_(key), data_(data) {
  if (!view_)
    return;
  g_object_set_data(G_OBJECT(view_), key_.c_str(), data_);
  // The widget may go first: forget it then.
  g_object_weak_ref(G_OBJECT(view_), reinterpret_cast<GWeakNotify>(&ViewProp::OnViewDestroyed),
                    this);
}

ViewProp::~ViewProp() {
  if (!view_)
    return;
  g_object_weak_unref(G_OBJECT(view_),
                      reinterpret_cast<GWeakNotify>(&ViewProp::OnViewDestroyed), this);
  // Only remove what this prop set: a newer prop may have replaced it.
  if (g_object_get_data(G_OBJECT(view_), key_.c_str()) == data_)
    g_object_set_data(G_OBJECT(view_), key_.c_str(), nullptr);
}

void* ViewProp::GetValue(gfx::NativeView view, const char* key) {
  return view ? g_object_get_data(G_OBJECT(view), key) : nullptr;
}

void ViewProp::OnViewDestroyed(void* data, void*) {
  static_cast<ViewProp*>(data)->view_ = nullptr;
}

}  // namespace ui

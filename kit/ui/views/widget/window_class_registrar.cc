/*
 * Hands out one stable name per pair of style and icon, through a linear search of those already
 * given.
 */
#include "ui/views/widget/window_class_registrar.h"

namespace views {

// static
WindowClassRegistrar* WindowClassRegistrar::GetInstance() {
  static WindowClassRegistrar* registrar = new WindowClassRegistrar;
  return registrar;
}

std::string WindowClassRegistrar::RetrieveClassName(int style, const void* icon) {
  // Held across search and insertion, so concurrent requests for one new pair get the same name.
  std::lock_guard<std::mutex> hold(lock_);
  for (const RegisteredClass& registered : classes_) {
    if (registered.style == style && registered.icon == icon)
      return registered.name;
  }
  std::string name = kClassNamePrefix + std::to_string(next_class_number_++);
  classes_.push_back({style, icon, name});
  return name;
}

}  // namespace views

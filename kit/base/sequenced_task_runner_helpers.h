// Helpers behind DeleteSoon and ReleaseSoon: they name the deleting
// function of a type so a task runner can post it without knowing the type.
#pragma once

namespace base {

template <class T>
class DeleteHelper {
 public:
  static void DoDelete(const void* object) { delete static_cast<const T*>(object); }
};

template <class T>
class ReleaseHelper {
 public:
  static void DoRelease(const void* object) { static_cast<const T*>(object)->Release(); }
};

}  // namespace base

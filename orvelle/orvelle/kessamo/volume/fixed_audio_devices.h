// The two fixed audio devices of every scene collection, known by their
// exact names.
#pragma once

#include <string>
#include <vector>

#include "base/strings/string16.h"

extern const char kDesktopAudioName[];
extern const char kMicAuxName[];

// The fixed device's name when |name| is exactly one of the two, else "".
std::string FixedAudioDeviceName(const base::string16& name);

// The first element named exactly |name|, or null.
template <typename T>
T* FindNamed(const std::vector<T*>& elements, const std::string& name) {
  for (T* element : elements) {
    if (element->name() == name)
      return element;
  }
  return nullptr;
}

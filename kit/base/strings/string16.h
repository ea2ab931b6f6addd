// string16: UTF-16 text, used for UI texts and positions counted in UTF-16
// units. Everywhere else std::string holds UTF-8.
#pragma once

#include <string>

typedef char16_t char16;

namespace base {
typedef std::u16string string16;
}  // namespace base

using base::string16;

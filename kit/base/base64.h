// Standard Base64 with padding (on GLib).
#pragma once

#include <string>
#include <string_view>

namespace base {

void Base64Encode(std::string_view input, std::string* output);

}  // namespace base

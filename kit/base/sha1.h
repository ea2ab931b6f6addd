// SHA-1 digests (on GLib's checksums).
#pragma once

#include <string>
#include <string_view>

namespace base {

constexpr size_t kSHA1Length = 20;

// The 20-byte digest of |data|, as raw bytes.
std::string SHA1HashString(std::string_view data);

}  // namespace base

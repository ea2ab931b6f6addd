// base::Version: a dotted version number ("1.0.0.1"), compared part by part.
// Parts are unsigned 16-bit numbers; missing parts count as 0, so 1.2 ==
// 1.2.0. A text that does not parse gives an invalid Version, and nothing is
// older than an invalid one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace base {

class Version {
 public:
  Version() = default;
  explicit Version(const std::string& version_str);

  bool IsValid() const { return !components_.empty(); }
  // -1, 0 or 1; both must be valid.
  int CompareTo(const Version& other) const;
  // False when either is invalid.
  bool IsOlderThan(const std::string& version_str) const;
  bool Equals(const Version& other) const { return CompareTo(other) == 0; }
  // The dotted text ("" when invalid).
  std::string GetString() const;
  const std::vector<uint16_t>& components() const { return components_; }

 private:
  std::vector<uint16_t> components_;
};

}  // namespace base

/*
 * Parses dotted text into 16-bit parts, compares two part lists number by number and joins a list
 * back into text. An empty part list is the only mark of an invalid version: the parser leaves it
 * so on failure, and the age check tests for it before comparing.
 */
#include "base/version.h"

#include <algorithm>

#include "base/logging.h"
#include "base/strings/string_number_conversions.h"
#include "base/strings/string_split.h"

namespace base {

Version::Version(const std::string& version_str) {
  std::vector<std::string> parts;
  SplitStringDontTrim(version_str, '.', &parts);
  std::vector<uint16_t> components;
  for (const std::string& part : parts) {
    unsigned value = 0;
    // No signs or leading zeros ("01"): they would read back differently.
    if (part.empty() || part[0] == '+' || (part.size() > 1 && part[0] == '0')) return;
    if (!StringToUint(part, &value) || value > 0xFFFF) return;
    components.push_back(static_cast<uint16_t>(value));
  }
  // Stored only after every part has passed, so "1.2.x" does not leave a half-parsed 1.2 behind.
  components_.swap(components);
}

int Version::CompareTo(const Version& other) const {
  DCHECK(IsValid() && other.IsValid());
  size_t count = std::max(components_.size(), other.components_.size());
  for (size_t i = 0; i < count; ++i) {
    // The shorter list reads as zeros past its end: 1.2 against 1.2.9 compares 0 with 9 and gives
    // -1.
    uint16_t a = i < components_.size() ? components_[i] : 0;
    uint16_t b = i < other.components_.size() ? other.components_[i] : 0;
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

bool Version::IsOlderThan(const std::string& version_str) const {
  Version other(version_str);
  return IsValid() && other.IsValid() && CompareTo(other) < 0;
}

std::string Version::GetString() const {
  std::string result;
  for (size_t i = 0; i < components_.size(); ++i) {
    if (i) result += '.';
    result += UintToString(components_[i]);
  }
  return result;
}

}  // namespace base

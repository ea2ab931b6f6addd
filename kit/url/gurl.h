// GURL: an absolute URL, parsed once (GLib's GUri). Invalid text gives an
// invalid GURL whose spec is empty.
#pragma once

#include <string>

class GURL {
 public:
  GURL() = default;
  explicit GURL(const std::string& spec);

  bool is_valid() const { return valid_; }
  bool is_empty() const { return spec_.empty(); }
  const std::string& spec() const { return spec_; }
  const std::string& host() const { return host_; }
  // Case-insensitive, as schemes are.
  bool SchemeIs(const char* scheme) const;

 private:
  bool valid_ = false;
  std::string spec_;
  std::string scheme_;
  std::string host_;
};

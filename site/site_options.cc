/*
 * Turns command-line arguments into a SiteOptions through a table that maps option names to
 * setters. A setter converts and checks its text, writes one field and reports whether the text
 * was acceptable. The parser walks the arguments in order, stops at the first problem with a
 * message in |error|, and leaves the checks that need the whole command line to the end.
 */
#include "site/site_options.h"

#include <charconv>
#include <functional>
#include <map>

namespace site {
namespace {

// from_chars accepts no leading space or plus sign, and the end check refuses leftovers, so "12ab"
// fails. |out| is written only on success.
bool ParseInt(const std::string& text, int64_t min, int64_t max, int64_t* out) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
    return false;
  *out = value;
  return true;
}

}  // namespace

const char* SiteUsage() {
  return "usage: orvelle-site --data-dir DIR [--port N] [--ws-port N|-1] [--rtmp-url URL]\n"
         "                    [--cdn-rtmp-url URL] [--demo-password TEXT] [--access-ttl S]\n"
         "                    [--refresh-ttl S] [--ws-idle-timeout S] [--ws-auth-timeout S]\n"
         "                    [--password-hash standard|min]\n";
}

std::optional<SiteOptions> ParseSiteOptions(const std::vector<std::string>& args, std::string* error) {
  SiteOptions options;
  using Setter = std::function<bool(const std::string&)>;
  // The setters keep pointers into the local |options|, so the table must not outlive this call.
  // The bounds passed below fit the fields, which keeps the narrowing cast lossless.
  auto number = [](auto* field, int64_t min, int64_t max) {
    return Setter([field, min, max](const std::string& v) {
      int64_t n;
      if (!ParseInt(v, min, max, &n))
        return false;
      *field = static_cast<std::remove_reference_t<decltype(*field)>>(n);
      return true;
    });
  };
  auto text = [](std::string* field) {
    return Setter([field](const std::string& v) {
      *field = v;
      return !v.empty();
    });
  };
  const std::map<std::string, Setter> setters = {
      {"data-dir", text(&options.data_dir)},
      {"port", number(&options.port, 0, 65535)},
      {"ws-port", number(&options.ws_port, -1, 65535)},
      {"rtmp-url", text(&options.rtmp_url)},
      {"cdn-rtmp-url", text(&options.cdn_rtmp_url)},
      {"demo-password",
       [&options](const std::string& v) {
         options.demo_password = v;
         return !v.empty();
       }},
      {"access-ttl", number(&options.access_ttl_s, 1, INT32_MAX)},
      {"refresh-ttl", number(&options.refresh_ttl_s, 1, INT32_MAX)},
      {"ws-idle-timeout", number(&options.ws_idle_timeout_s, 1, 86400)},
      {"ws-auth-timeout", number(&options.ws_auth_timeout_s, 1, 3600)},
      {"password-hash",
       [&options](const std::string& v) {
         options.password_hash = v == "min" ? HashCost::kMinimal : HashCost::kStandard;
         return v == "min" || v == "standard";
       }},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0) {
      *error = "unexpected argument: " + arg;
      return std::nullopt;
    }
    std::string name = arg.substr(2), value;
    bool has_value = false;
    // Splits at the first '=', so a value may contain more of them.
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
      has_value = true;
    }
    auto it = setters.find(name);
    if (it == setters.end()) {
      *error = "unknown option: --" + name;
      return std::nullopt;
    }
    if (!has_value) {
      if (i + 1 >= args.size()) {
        *error = "missing value for --" + name;
        return std::nullopt;
      }
      // Taken as it stands, even with a leading dash, which lets "--ws-port -1" work.
      value = args[++i];
    }
    if (!it->second(value)) {
      *error = "bad value for --" + name + ": " + value;
      return std::nullopt;
    }
  }
  if (options.data_dir.empty()) {
    *error = "--data-dir is required";
    return std::nullopt;
  }
  // Done after the loop so that the order of the two URL options does not matter.
  if (options.cdn_rtmp_url.empty())
    options.cdn_rtmp_url = options.rtmp_url;
  return options;
}

}  // namespace site

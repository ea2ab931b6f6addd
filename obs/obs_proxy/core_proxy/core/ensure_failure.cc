/*
 * Gathers the text of a failed engine check step by step, then throws it. The constructor writes
 * the heading, each Variable call appends one line and returns the same object for chaining, and a
 * throw ends the chain. ThrowWithMessage adds its text last and throws std::runtime_error, while
 * the three free functions fix the error type for their callers.
 */
#include "obs/obs_proxy/core_proxy/core/ensure_failure.h"

#include <cstring>

#include "obs/obs_proxy/public/proxy/core_proxy_errors.h"

namespace obs_proxy {
namespace {

// Paths read from the layer's folder on, as the build machine's prefix
// means nothing to whoever reads the log.
const char *LayerRelativePath(const char *file) {
  // The first match counts: "/b/obs/obs_proxy/core_proxy/core/a.cc" becomes
  // "core_proxy/core/a.cc". A path without the folder is kept whole.
  const char *layer = std::strstr(file, "obs_proxy/");
  return layer ? layer + std::strlen("obs_proxy/") : file;
}

}  // namespace

EnsureFailure::EnsureFailure(const char *expression, const char *file, int line)
    : text_(std::string("Failed: ") + expression + "\nFile: " + LayerRelativePath(file) +
            " Line: " + std::to_string(line) + "\nChecked Variables:\n") {}

EnsureFailure &EnsureFailure::Variable(const char *name, int64_t value) {
  return Variable(name, std::to_string(value));
}

EnsureFailure &EnsureFailure::Variable(const char *name, const std::string &value) {
  text_ += std::string("    ") + name + " = " + value + "\n";
  return *this;
}

void EnsureFailure::ThrowWithMessage(const std::string &extra) {
  text_ += "Extra Message: " + extra + "\n";
  throw std::runtime_error(text_);
}

void ThrowStartOBSError(EnsureFailure &failure) {
  failure.Throw<StartOBSError>();
}

void ThrowResetAudioError(EnsureFailure &failure) {
  failure.Throw<ResetAudioError>();
}

void ThrowResetVideoError(EnsureFailure &failure) {
  failure.Throw<ResetVideoError>();
}

}  // namespace obs_proxy

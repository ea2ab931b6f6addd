// Builds the message of a failed engine check and throws it:
//
//   if (!scene_)
//     EnsureFailure("scene_ != nullptr", __FILE__, __LINE__).Variable("name", name).Throw<CreatingSceneError>();
//
// The text reads "Failed: <expression>\nFile: <file> Line: <line>\n
// Checked Variables:\n" and one "    <name> = <value>\n" per variable.
#ifndef OBS_OBS_PROXY_CORE_PROXY_CORE_ENSURE_FAILURE_H_
#define OBS_OBS_PROXY_CORE_PROXY_CORE_ENSURE_FAILURE_H_

#include <cstdint>
#include <stdexcept>
#include <string>

namespace obs_proxy {

class EnsureFailure {
 public:
  EnsureFailure(const char *expression, const char *file, int line);

  EnsureFailure &Variable(const char *name, int64_t value);
  EnsureFailure &Variable(const char *name, const std::string &value);

  const std::string &text() const { return text_; }

  template <typename Error = std::runtime_error>
  [[noreturn]] void Throw() {
    throw Error(text_);
  }

  [[noreturn]] void ThrowWithMessage(const std::string &extra);

 private:
  std::string text_;
};

[[noreturn]] void ThrowStartOBSError(EnsureFailure &failure);
[[noreturn]] void ThrowResetAudioError(EnsureFailure &failure);
[[noreturn]] void ThrowResetVideoError(EnsureFailure &failure);

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_CORE_ENSURE_FAILURE_H_

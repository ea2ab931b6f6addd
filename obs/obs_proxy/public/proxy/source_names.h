// Source names and settings questions the scene collection's interfaces do
// not ask: whether a name is taken, whether a setting holds a value of its
// own. UI thread only.
#ifndef OBS_OBS_PROXY_PUBLIC_PROXY_SOURCE_NAMES_H_
#define OBS_OBS_PROXY_PUBLIC_PROXY_SOURCE_NAMES_H_

#include <string>

namespace obs_proxy {

class SourcePropertyValues;

// Whether any engine source bears |name| (names are unique in the engine).
bool SourceNameExists(const std::string &name);

// Whether |key| of |values| holds a value of its own, not only a default.
bool HasUserValue(const SourcePropertyValues &values, const std::string &key);

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_PUBLIC_PROXY_SOURCE_NAMES_H_

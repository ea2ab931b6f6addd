#ifndef OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_OUTPUT_PREFERENCES_H_
#define OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_OUTPUT_PREFERENCES_H_

#include <string>

namespace obs_proxy {

// Where the output service reads the core.output.*, core.video.* and
// core.audio.* preferences, at the moment it needs them (nothing is cached).
// The program hands it the user profile's preferences; tests hand it a table.
class OutputPreferences {
 public:
  virtual ~OutputPreferences() = default;
  virtual int GetInteger(const std::string& key) const = 0;
  virtual bool GetBoolean(const std::string& key) const = 0;
  virtual std::string GetString(const std::string& key) const = 0;
  // A file path preference, as a UTF-8 path.
  virtual std::string GetFilePath(const std::string& key) const = 0;
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_OUTPUT_PREFERENCES_H_

// The preferences the engine layer reads ("core.*") and the few it writes,
// read at the moment of use. The program backs it with the user profile's
// preference service; tests back it with a table.
#ifndef OBS_OBS_PROXY_PUBLIC_PROXY_ENGINE_PREFERENCES_H_
#define OBS_OBS_PROXY_PUBLIC_PROXY_ENGINE_PREFERENCES_H_

#include <string>

namespace obs_proxy {

class EnginePreferences {
 public:
  virtual ~EnginePreferences() = default;

  virtual int GetInteger(const std::string &key) const = 0;
  virtual bool GetBoolean(const std::string &key) const = 0;
  virtual double GetDouble(const std::string &key) const = 0;
  virtual std::string GetString(const std::string &key) const = 0;
  virtual void SetString(const std::string &key, const std::string &value) = 0;
};

}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_PUBLIC_PROXY_ENGINE_PREFERENCES_H_

#ifndef OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_TEST_TABLE_PREFERENCES_H_
#define OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_TEST_TABLE_PREFERENCES_H_

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "obs/obs_proxy/core_proxy/output_services/output_preferences.h"

namespace obs_proxy {
namespace test {

// Output preferences from a table, starting from the engine defaults.
class TablePreferences : public OutputPreferences {
 public:
  TablePreferences();

  void Set(const std::string& key, const std::string& value) { values_[key] = value; }
  void Set(const std::string& key, int value) { values_[key] = std::to_string(value); }
  void SetBool(const std::string& key, bool value) { values_[key] = value ? "true" : "false"; }

  // OutputPreferences:
  int GetInteger(const std::string& key) const override;
  bool GetBoolean(const std::string& key) const override;
  std::string GetString(const std::string& key) const override;
  std::string GetFilePath(const std::string& key) const override;

 private:
  std::string Lookup(const std::string& key) const;
  std::map<std::string, std::string> values_;
};

// A fresh, empty folder for one test under the test run's folder
// ($ORVELLE_TEST_RUN_DIR, else the system's temporary folder).
std::string MakeTestRunDir(const std::string& test_name);

// Runs the current thread's message loop until |done| holds or |seconds|
// have passed; returns |done|().
bool RunUntil(const std::function<bool()>& done, double seconds);

}  // namespace test
}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_TEST_TABLE_PREFERENCES_H_

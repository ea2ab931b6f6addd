#ifndef OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_TEST_TABLE_PREFERENCES_H_
#define OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_TEST_TABLE_PREFERENCES_H_

#include <functional>
#include <string>

#include "obs/obs_proxy/test/test_proxy_delegate.h"

namespace obs_proxy {
namespace test {

// The engine's preference table with the output defaults added.
class OutputTestPreferences : public TablePreferences {
 public:
  OutputTestPreferences();
  void SetBool(const std::string& key, bool value) { Set(key, value ? "true" : "false"); }
};

// Runs the current thread's message loop until |done| holds or |seconds|
// have passed; returns |done|().
bool RunUntil(const std::function<bool()>& done, double seconds);

}  // namespace test
}  // namespace obs_proxy

#endif  // OBS_OBS_PROXY_CORE_PROXY_OUTPUT_SERVICES_TEST_TABLE_PREFERENCES_H_

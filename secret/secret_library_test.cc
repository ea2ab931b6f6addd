// The shared library as the program loads it: found by its one export,
// writing its log lines into the program's log file without a secret.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/message_loop/message_loop.h"
#include "base/thread_task_runner_handle.h"
#include "secret/public/secret_core.h"

namespace {

TEST(SecretLibraryTest, LoadedCoreLogsBesideTheProfileAndKeepsTokensOut) {
  std::string library = std::string(getenv("ORVELLE_BUILD_DIR")) + "/out/liborvelle_secret.so";
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_TRUE(handle) << dlerror();
  auto create = reinterpret_cast<CreateOrvelleSecretFunction>(dlsym(handle, "CreateOrvelleSecret"));
  ASSERT_TRUE(create);
  // Nothing else leaks out of the library, the kit's copy included.
  EXPECT_EQ(dlsym(handle, "_ZN7logging11InitLoggingERKNS_15LoggingSettingsE"), nullptr);

  char pattern[] = "/tmp/secret_library_XXXXXX";
  std::filesystem::path user_data = mkdtemp(pattern);
  std::filesystem::create_directories(user_data / "Global");
  // Nothing listens there, so the sign-out request fails and is logged.
  setenv("ORVELLE_SITE_URL", "http://127.0.0.1:9", 1);
  {
    base::MessageLoop loop;
    scoped_refptr<secret::SecretCore> core(create());
    core->Initialize(base::ThreadTaskRunnerHandle::Get(), (user_data / "Global").string(), nullptr);
    core->SetLoginInfo(true, 3000000001, "demo", "access-SECRET-1", "refresh-SECRET-2",
                       4102444800, "[]", "[]", true);
    EXPECT_EQ(core->account_info().uid, 3000000001);
    struct stat info {};
    ASSERT_EQ(stat((user_data / "Global" / "Login Session").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    core->Logout();
    core->Shutdown();
  }

  std::ifstream file(user_data / "orvelle_debug.log");
  std::stringstream log;
  log << file.rdbuf();
  EXPECT_NE(log.str().find("Signed out"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("Login stored for uid 3000000001"), std::string::npos);
  EXPECT_EQ(log.str().find("SECRET"), std::string::npos) << log.str();
  std::filesystem::remove_all(user_data);
}

}  // namespace

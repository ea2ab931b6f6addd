// The `orvelle` executable. It loads the main library and hands the process
// to its export OrvelleMain; started with --type=crash-handler it becomes
// the crash handler process instead.

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "launcher/library_locator.h"
#include "orvelle_version.h"

#if defined(ORVELLE_HAVE_CRASH_HANDLER)
#include "crash_handler/crash_handler_main.h"
#endif

namespace {

// Exit code of the launcher itself when the main library cannot be used;
// the codes 0-3 belong to the main library.
constexpr int kLauncherFailure = 4;

using OrvelleMainFunction = int (*)();

bool IsCrashHandlerProcess(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--type=crash-handler") == 0)
      return true;
  }
  return false;
}

int RunCrashHandler(int argc, char** argv) {
#if defined(ORVELLE_HAVE_CRASH_HANDLER)
  return crash_handler::RunCrashHandler(argc, argv);
#else
  std::fprintf(stderr, "orvelle: this build has no crash handler\n");
  return kLauncherFailure;
#endif
}

int RunMainLibrary() {
  const std::string library =
      launcher::LocateMainLibrary(launcher::ExecutableDirectory(), ORVELLE_VERSION);
  if (library.empty()) {
    std::fprintf(stderr, "orvelle: %s not found beside the program or in its folder %s\n",
                 launcher::kMainLibraryName, ORVELLE_VERSION);
    return kLauncherFailure;
  }
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "orvelle: cannot load %s: %s\n", library.c_str(), dlerror());
    return kLauncherFailure;
  }
  auto entry = reinterpret_cast<OrvelleMainFunction>(dlsym(handle, "OrvelleMain"));
  if (!entry) {
    std::fprintf(stderr, "orvelle: %s has no entry OrvelleMain\n", library.c_str());
    return kLauncherFailure;
  }
  // The library stays loaded until the process ends: its threads and
  // at-exit work may still run after OrvelleMain returned.
  return entry();
}

}  // namespace

int main(int argc, char** argv) {
  if (IsCrashHandlerProcess(argc, argv))
    return RunCrashHandler(argc, argv);
  return RunMainLibrary();
}

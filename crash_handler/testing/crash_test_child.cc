// Crashes on purpose, for the crash handler's tests:
//   crash_test_child <mode> <dump dir> <log file> <use server 0|1> [full]
// Modes: null-write, abort, thread-null-write (on a thread named
// "CrashWorker"), stack-overflow, callback-null-write (a null write with a
// crash callback that writes "callback ran" to <dump dir>/callback). With
// --type=crash-handler it runs the crash handler process instead.
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "crash_handler/crash_handler_client.h"
#include "crash_handler/crash_handler_main.h"

namespace {

std::string OwnProgram() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  return n > 0 ? std::string(path, n) : std::string();
}

// Read through volatile storage, so the compiler cannot see the null.
int* volatile g_null_pointer = nullptr;
volatile int g_depth_limit = 1 << 30;

int g_callback_fd = -1;

void WriteCallbackMarker() {
  static const char kText[] = "callback ran";
  ssize_t ignored = write(g_callback_fd, kText, sizeof(kText) - 1);
  (void)ignored;
}

__attribute__((noinline)) void WriteThroughNull() {
  *g_null_pointer = 42;
}

__attribute__((noinline)) int Recurse(int depth) {
  volatile char pad[1024];
  pad[0] = static_cast<char>(depth);
  if (depth > g_depth_limit)
    return pad[0];
  return Recurse(depth + 1) + pad[0];
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--type=crash-handler") == 0)
      return crash_handler::RunCrashHandler(argc, argv);
  }
  if (argc < 5)
    return 2;
  std::string mode = argv[1];
  crash_handler::ClientOptions options;
  options.dump_dir = argv[2];
  options.log_path = argv[3];
  options.use_server = strcmp(argv[4], "1") == 0;
  options.full_memory = argc > 5 && strcmp(argv[5], "full") == 0;
  options.program_version = "9.8.7.6";
  options.handler_program = OwnProgram();
  if (!crash_handler::InstallCrashHandlerClient(options))
    return 3;

  if (mode == "null-write") {
    WriteThroughNull();
  } else if (mode == "abort") {
    abort();
  } else if (mode == "thread-null-write") {
    std::thread worker([] {
      pthread_setname_np(pthread_self(), "CrashWorker");
      WriteThroughNull();
    });
    worker.join();
  } else if (mode == "callback-null-write") {
    g_callback_fd = open((std::string(argv[2]) + "/callback").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    crash_handler::SetCrashCallback(&WriteCallbackMarker);
    WriteThroughNull();
  } else if (mode == "stack-overflow") {
    return Recurse(0);
  }
  return 4;
}

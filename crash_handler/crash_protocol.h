#ifndef CRASH_HANDLER_CRASH_PROTOCOL_H_
#define CRASH_HANDLER_CRASH_PROTOCOL_H_

// What a crashing client tells the crash handler process. The client
// connects to the handler's abstract Unix socket, sends one CrashRequest
// followed by |stack_length| bytes of its stack, and waits for one reply
// byte (kReplyDumped or kReplyFailed) before it ends. Both sides check that
// the other runs as the same user.

#include <cstddef>
#include <cstdint>

#include "crash_handler/dump_format.h"

namespace crash_handler {

inline constexpr uint32_t kCrashRequestMagic = 0x5243524f;  // "ORCR"
inline constexpr uint32_t kCrashRequestVersion = 1;
inline constexpr uint32_t kCrashRequestFullMemory = 1;
inline constexpr char kReplyDumped = 1;
inline constexpr char kReplyFailed = 0;

struct CrashRequest {
  uint32_t magic;
  uint32_t version;
  DumpCrashRecord crash;
  uint64_t registers[kRegisterCount];
  uint64_t stack_start;
  uint64_t stack_length;
  uint32_t flags;
  char dump_dir[1024];
  char program_version[64];
};

// The handler's socket address for the current user, in the abstract
// namespace; answers the address length to bind or connect with. Reads the
// environment, so call it before a crash, never inside the signal handler.
// ORVELLE_CRASH_SERVER_TAG, when set, gives separate test runs their own
// socket.
size_t CrashServerAddress(void* sockaddr_un_out);

}  // namespace crash_handler

#endif  // CRASH_HANDLER_CRASH_PROTOCOL_H_

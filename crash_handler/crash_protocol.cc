/*
 * Builds the per-user socket address; handler and client meet only when both see the same uid and
 * tag.
 */
#include "crash_handler/crash_protocol.h"

#include <stddef.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "crash_handler/safe_io.h"

namespace crash_handler {

size_t CrashServerAddress(void* sockaddr_un_out) {
  auto* address = static_cast<sockaddr_un*>(sockaddr_un_out);
  memset(address, 0, sizeof(*address));
  address->sun_family = AF_UNIX;
  SafeString name(address->sun_path + 1, sizeof(address->sun_path) - 1);
  name.Append("orvelle/CrashHandlerServer/").AppendDecimal(getuid());
  const char* tag = getenv("ORVELLE_CRASH_SERVER_TAG");
  if (tag && *tag)
    name.AppendChar('/').Append(tag);
  // Abstract names have no terminator: this length ends the name, and the 1 counts its leading
  // NUL.
  return offsetof(sockaddr_un, sun_path) + 1 + name.size();
}

}  // namespace crash_handler

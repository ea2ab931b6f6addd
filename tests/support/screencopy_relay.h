// What a Wayland relay between a screen-cast portal and the compositor
// changes on the way: the portal that Debian 12 ships asks every screen copy
// for a DMA-BUF format as well as a shared-memory one, and gives up the cast
// without it. A compositor that draws on the processor (a machine without a
// GPU, as the test machines are) offers shared memory alone, so no cast
// starts there. The relay tells the portal a DMA-BUF format with the frame's
// own size and colours wherever the compositor names none; having no GPU
// device itself, the portal then copies frames through shared memory.
//
// One relay serves one client connection. Requests pass unchanged; the
// relay reads them only to learn which objects are screen copy frames.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace orvelle_test {

class ScreencopyRelay {
 public:
  // Bytes the client sent to the compositor; they pass on unchanged.
  void FromClient(std::string_view bytes);
  // Bytes the compositor sent to the client: what the client gets instead.
  // A message cut at the end waits for the rest.
  std::string FromCompositor(std::string_view bytes);

 private:
  struct Frame {
    uint32_t shm_format = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool dmabuf_told = false;
  };

  void ReadRequest(uint32_t object, uint16_t opcode, std::string_view message);
  void PassEvent(uint32_t object, uint16_t opcode, std::string_view message, std::string& out);
  void Forget(uint32_t object);

  std::string from_client_;
  std::string from_compositor_;
  std::set<uint32_t> registries_;
  std::set<uint32_t> managers_;
  std::map<uint32_t, Frame> frames_;
};

}  // namespace orvelle_test

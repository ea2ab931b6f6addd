// Build tool: writes a sequenced image package from encoded frames.
//
//   sequenced_image_packer OUT.pak --sequence ID FRAME... [--sequence ID FRAME...]
//
// Frames are taken in the order given. The package is written to a
// temporary file first and renamed over OUT, so a failed run leaves no
// half-written package behind.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "orvelle/orvelle/sequenced_image_table.h"

namespace {

using Sequences = std::vector<std::pair<uint32_t, std::vector<std::string>>>;

int Fail(const std::string& message) {
  std::cerr << "sequenced_image_packer: " << message << "\n";
  return 1;
}

bool ReadFile(const std::string& path, std::string* contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  *contents = bytes.str();
  return !in.bad();
}

bool ParseId(const char* text, uint32_t* id) {
  char* end = nullptr;
  errno = 0;
  unsigned long value = std::strtoul(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value > 0xFFFFFFFFul)
    return false;
  *id = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2)
    return Fail("usage: sequenced_image_packer OUT.pak --sequence ID FRAME...");
  const std::string out_path = argv[1];
  Sequences sequences;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sequence") == 0) {
      uint32_t id = 0;
      if (i + 1 >= argc || !ParseId(argv[i + 1], &id))
        return Fail("--sequence needs a numeric id");
      sequences.emplace_back(id, std::vector<std::string>());
      ++i;
      continue;
    }
    if (sequences.empty())
      return Fail(std::string("frame before any --sequence: ") + argv[i]);
    std::string frame;
    if (!ReadFile(argv[i], &frame) || frame.empty())
      return Fail(std::string("cannot read frame ") + argv[i]);
    sequences.back().second.push_back(std::move(frame));
  }
  if (sequences.empty())
    return Fail("no sequence given");

  const std::string package = orvelle::BuildSequencedImagePackage(sequences);
  const std::string temp_path = out_path + ".tmp";
  {
    std::ofstream out(temp_path, std::ios::binary | std::ios::trunc);
    out.write(package.data(), static_cast<std::streamsize>(package.size()));
    if (!out.flush())
      return Fail("cannot write " + temp_path);
  }
  if (std::rename(temp_path.c_str(), out_path.c_str()) != 0) {
    std::remove(temp_path.c_str());
    return Fail("cannot write " + out_path);
  }
  return 0;
}

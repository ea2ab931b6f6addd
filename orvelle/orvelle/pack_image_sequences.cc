// Build-time tool: writes a sequenced image package from encoded frames.
//
//   pack_image_sequences OUTPUT.pak --sequence ID FRAME... [--sequence ID FRAME...]
//
// Sequences are written in the order given, each with its frames in the
// order given (the playing order). Fails on an unreadable or empty frame.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "orvelle/orvelle/sequenced_image_table.h"

namespace {

bool ReadWhole(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: " << argv[0] << " OUTPUT --sequence ID FRAME... [--sequence ID FRAME...]\n";
    return 2;
  }
  std::vector<std::pair<uint32_t, std::vector<std::string>>> sequences;
  for (int i = 2; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--sequence") {
      char* end = nullptr;
      unsigned long id = i + 1 < argc ? std::strtoul(argv[i + 1], &end, 10) : 0;
      if (i + 1 >= argc || !end || *end != '\0') {
        std::cerr << "--sequence needs a numeric id\n";
        return 2;
      }
      sequences.emplace_back(static_cast<uint32_t>(id), std::vector<std::string>());
      ++i;
      continue;
    }
    if (sequences.empty()) {
      std::cerr << "frame " << arg << " before any --sequence\n";
      return 2;
    }
    std::string frame;
    if (!ReadWhole(arg, &frame) || frame.empty()) {
      std::cerr << "cannot read frame " << arg << "\n";
      return 1;
    }
    sequences.back().second.push_back(std::move(frame));
  }
  std::string package = orvelle::BuildSequencedImagePackage(sequences);
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out.write(package.data(), static_cast<std::streamsize>(package.size()));
  out.close();
  if (!out) {
    std::cerr << "cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}

// Runs a fuzz target (LLVMFuzzerTestOneInput) as an ordinary test: every
// file of its corpus folder (FUZZ_CORPUS_DIR), then a fixed series of
// mutations of each. A clang build with ORVELLE_FUZZ=ON links the same
// target with libFuzzer instead.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void RunInput(const std::string& bytes) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<std::string> ReadCorpus() {
  std::vector<std::string> corpus;
  const char* dir = getenv("FUZZ_CORPUS_DIR");
  if (!dir)
    return corpus;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    corpus.push_back(s.str());
  }
  return corpus;
}

TEST(FuzzReplayTest, CorpusAndMutationsRunCleanly) {
  std::vector<std::string> corpus = ReadCorpus();
  ASSERT_FALSE(corpus.empty()) << "FUZZ_CORPUS_DIR names no seed";
  std::mt19937 random(20261215);
  for (const std::string& seed : corpus) {
    RunInput(seed);
    for (size_t cut = 0; cut <= seed.size(); cut += 1 + seed.size() / 64)
      RunInput(seed.substr(0, cut));
    for (int i = 0; i < 2000; ++i) {
      std::string mutated = seed;
      int edits = 1 + static_cast<int>(random() % 4);
      for (int e = 0; e < edits && !mutated.empty(); ++e)
        mutated[random() % mutated.size()] = static_cast<char>(random());
      RunInput(mutated);
    }
  }
  for (int i = 0; i < 500; ++i) {
    std::string noise(random() % 256, '\0');
    for (char& c : noise)
      c = static_cast<char>(random());
    RunInput(noise);
  }
}

}  // namespace

// Live rooms for the co-streaming engine tests: the local site with its RTMP
// ingest, and what a room's stream shows, read from the ingest with ffmpeg:
// the colour of the left and of the right half of its picture ("RB": red
// left, blue right). The tests paint each host in one colour.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/ingest_process.h"
#include "tests/support/site_process.h"

namespace colive_test {

// Starts the site and an ingest that publishes for it; both stay up for the
// suite (its engine module finds the site through ORVELLE_SITE_URL).
inline ::testing::AssertionResult StartSiteWithIngest(orvelle_test::SiteProcess** site,
                                                      orvelle_test::IngestProcess** ingest) {
  *site = new orvelle_test::SiteProcess();
  if (!(*site)->ok())
    return ::testing::AssertionFailure() << (*site)->error();
  *ingest = new orvelle_test::IngestProcess((*site)->base_url());
  if (!(*ingest)->ok())
    return ::testing::AssertionFailure() << (*ingest)->error();
  if (!(*site)->SetRtmpUrl((*ingest)->rtmp_url()))
    return ::testing::AssertionFailure() << "the site took no RTMP address";
  setenv("ORVELLE_SITE_URL", (*site)->base_url().c_str(), 1);
  return ::testing::AssertionSuccess();
}

// Runs |argv| to its end (30 s at most); its standard output.
inline std::string Run(const std::vector<std::string>& argv, const std::string& dir) {
  orvelle_test::ChildProcess process;
  const std::string out = dir + "/run.out";
  if (!process.Start(argv, {}, out, dir + "/run.err"))
    return "";
  for (int i = 0; i < 1500 && process.IsRunning(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  process.Stop();
  return orvelle_test::ReadFile(out);
}

// 'R', 'G', 'B' or '?' for an RGB pixel.
inline char ColourName(int r, int g, int b) {
  if (r > 150 && g < 90 && b < 90)
    return 'R';
  if (b > 150 && r < 90 && g < 90)
    return 'B';
  if (g > 150 && r < 90 && b < 90)
    return 'G';
  return '?';
}

// The colours of the left and the right half of a room's picture.
inline std::string Halves(const std::string& url, const std::string& dir) {
  const std::string frame = dir + "/frame.rgb";
  std::remove(frame.c_str());
  Run({"/usr/bin/ffmpeg", "-v", "error", "-rw_timeout", "10000000", "-i", url, "-frames:v", "1", "-s", "960x540",
       "-f", "rawvideo", "-pix_fmt", "rgb24", "-y", frame},
      dir);
  std::string rgb = orvelle_test::ReadFile(frame);
  if (rgb.size() < 960u * 540 * 3)
    return "??";
  auto at = [&rgb](int x, int y) {
    const auto* p = reinterpret_cast<const uint8_t*>(rgb.data()) + (y * 960 + x) * 3;
    return ColourName(p[0], p[1], p[2]);
  };
  return {at(240, 270), at(720, 270)};
}

// A stream that just switched can still show the old picture for a while.
inline bool WaitForHalves(const std::string& url, const std::string& dir, const std::string& expected,
                          std::string* seen) {
  for (int i = 0; i < 8; ++i) {
    *seen = Halves(url, dir);
    if (*seen == expected)
      return true;
  }
  return false;
}

// This test binary, to start again as the other host's process.
inline std::string SelfPath() {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  return std::string(path, length > 0 ? static_cast<size_t>(length) : 0);
}

}  // namespace colive_test

// The machine's load average as /proc/loadavg gives it ("1 5 15" minutes),
// printed beside every figure: only ratios taken on a quiet machine compare.
#ifndef BENCH_LOAD_AVERAGE_H_
#define BENCH_LOAD_AVERAGE_H_

#include <fstream>
#include <string>

namespace bench {

inline std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace bench

#endif  // BENCH_LOAD_AVERAGE_H_

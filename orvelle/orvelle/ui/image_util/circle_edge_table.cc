#include "orvelle/orvelle/ui/image_util/circle_edge_table.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/logging.h"

namespace orvelle {
namespace {

// Entries are only ever pushed at the head, never changed or removed, so
// readers walk the list without a lock; two threads building one radius
// both push, and lookups find the newer.
struct CacheEntry {
  int radius;
  CircleEdgeTable table;
  CacheEntry* next;
};

std::atomic<CacheEntry*> g_cache_head{nullptr};

// The parameter names are kept as the failed checks print them.
double Weight(double distanceX, double distanceY) {
  DCHECK(distanceX >= 0);
  DCHECK(distanceY >= 0);
  return std::max(0.0, 1.0 - std::sqrt(distanceX * distanceX + distanceY * distanceY));
}

CircleEdgeTable BuildTable(int r) {
  CircleEdgeTable table(r + 2, std::vector<double>(r + 2, 0.0));
  constexpr double kQuarter = 1.5707963;
  double step = r > 0 ? 1.0 / r : kQuarter;
  // The steps rarely land on the quarter's end; without its own sample the
  // pixel where a corner meets the top or bottom edge stays faint.
  std::vector<double> angles;
  for (double a = 0; a <= kQuarter; a += step)
    angles.push_back(a);
  if (angles.back() < kQuarter)
    angles.push_back(kQuarter);
  for (double a : angles) {
    double x = std::cos(a) * r;
    double y = std::sin(a) * r;
    int gx = static_cast<int>(std::floor(x));
    int gy = static_cast<int>(std::floor(y));
    double fx = x - gx;
    double fy = y - gy;
    table[gx][gy] += Weight(fx, fy);
    table[gx + 1][gy] += Weight(gx + 1 - x, fy);
    table[gx + 1][gy + 1] += Weight(gx + 1 - x, gy + 1 - y);
    table[gx][gy + 1] += Weight(fx, gy + 1 - y);
  }
  for (auto& row : table)
    for (double& cell : row)
      cell = std::min(cell, 1.0);
  return table;
}

}  // namespace

const CircleEdgeTable& GetCircleEdgeTable(int radius) {
  for (CacheEntry* e = g_cache_head.load(std::memory_order_acquire); e; e = e->next) {
    if (e->radius == radius)
      return e->table;
  }
  auto* entry = new CacheEntry{radius, BuildTable(radius), nullptr};
  entry->next = g_cache_head.load(std::memory_order_relaxed);
  while (!g_cache_head.compare_exchange_weak(entry->next, entry, std::memory_order_release,
                                             std::memory_order_relaxed)) {
  }
  return entry->table;
}

}  // namespace orvelle

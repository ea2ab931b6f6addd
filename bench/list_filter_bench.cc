// Filtering and scrolling long lists: the pinyin name search over many
// Chinese names (index build time, query latency by query kind), and the
// grid view scrolling through a long list (update time per step, views
// made). Prints p50/p95/p99 in microseconds.
//
//   list_filter_bench [--quick]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/bind.h"
#include "orvelle/orvelle/search_index.h"
#include "orvelle/orvelle/ui/controls/grid_item_view.h"
#include "orvelle/orvelle/ui/controls/grid_view.h"
#include "orvelle/orvelle/ui/controls/grid_view_model.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

// Takes the samples by value, so sorting leaves the caller's order alone. A percentile is the
// sorted sample at q * (n - 1), rounded down: with 900 samples p99 reads index 890 and p50 index
// 449. At least one sample is needed, since size() - 1 wraps around on an empty vector.
void PrintPercentiles(const char* what, std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) { return samples[static_cast<size_t>(q * (samples.size() - 1))]; };
  std::printf("%-34s n=%-6zu p50=%9.1f us  p95=%9.1f us  p99=%9.1f us\n", what, samples.size(),
              at(0.50), at(0.95), at(0.99));
}

// Names of 2 to 8 characters drawn from common hanzi and a few letters.
std::vector<orvelle::SearchIndexItem> MakeNames(size_t count, std::mt19937* random) {
  // Characters that stand in the pool more than once are drawn more often: 游 is there three times,
  // so names holding it are common.
  const std::wstring pool = L"中国王者荣耀英雄联盟单机游戏音乐台绘画唱歌舞蹈户外美食手游网游电台学习生活长安行重乐ABCXYZ";
  // Both ends of the distribution are inclusive, hence the - 1.
  std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
  std::uniform_int_distribution<int> length(2, 8);
  std::vector<orvelle::SearchIndexItem> names(count);
  for (auto& item : names) {
    int n = length(*random);
    for (int i = 0; i < n; ++i)
      item.name.push_back(pool[pick(*random)]);
  }
  return names;
}

void BenchSearch(bool quick) {
  // The fixed seed gives the same names on each run, so figures from two builds can be compared.
  std::mt19937 random(7);
  size_t count = quick ? 2000 : 50000;
  std::vector<orvelle::SearchIndexItem> names = MakeNames(count, &random);
  // These point into names, which is complete by now; growing it later could move its elements and
  // leave the pointers dangling.
  std::vector<const orvelle::SearchIndexItem*> items;
  for (const auto& name : names)
    items.push_back(&name);

  auto start = Clock::now();
  std::unique_ptr<orvelle::SearchIndex> index = orvelle::CreateSearchIndex(std::move(items));
  std::printf("search index of %zu names built in %.1f ms\n", count,
              Micros(Clock::now() - start) / 1000.0);

  struct Kind {
    const char* name;
    std::vector<std::wstring> queries;
  } kinds[] = {
      {"one letter (z, y, d)", {L"z", L"y", L"d"}},
      {"two letters (zg, yx)", {L"zg", L"yx", L"wz"}},
      {"four letters (wzry, djyx)", {L"wzry", L"djyx", L"yxlm"}},
      {"hanzi substring (游戏, 中)", {L"游戏", L"中"}},
  };
  // Each round runs every query of a kind once: a kind with three queries gives 900 samples in a
  // full run, 60 in a quick one.
  int rounds = quick ? 20 : 300;
  for (const Kind& kind : kinds) {
    std::vector<double> samples;
    size_t found = 0;
    for (int r = 0; r < rounds; ++r) {
      for (const std::wstring& query : kind.queries) {
        auto t = Clock::now();
        found += index->Search(query).size();
        samples.push_back(Micros(Clock::now() - t));
      }
    }
    PrintPercentiles(kind.name, samples);
    std::printf("%34s (%.0f matches a query)\n", "",
                static_cast<double>(found) / samples.size());
  }
}

// Two sections of equal size, each under a 30 px header, with items all 120 x 40. The type ids, 0
// for headers and 1 for items, must match those BenchGridScroll registers constructors for. It
// stores no item data; UpdateItemView only counts its calls.
class BenchModel : public GridViewModel {
 public:
  explicit BenchModel(int count) : count_(count) {}
  int GetSectionCount() override { return 2; }
  int GetSectionHeaderHeight(int section) override { return 30; }
  int GetItemCount(int section) override { return count_ / 2; }
  gfx::Size GetItemSize(int section) override { return gfx::Size(120, 40); }
  int GetHeaderTypeId(int section) override { return 0; }
  int GetItemTypeId(int section, int index) override { return 1; }
  void UpdateItemView(GridItemView* view) override { ++updates; }
  int updates = 0;

 private:
  int count_;
};

// Takes the visible area straight from the scroll view and cuts it to the grid's own bounds. The
// const_cast is there because this override is const while GetScrollView is called on a non-const
// grid.
class BenchGrid : public GridView {
 public:
  using GridView::GridView;

 protected:
  gfx::Rect GetVisibleRectForItems() const override {
    gfx::Rect visible = const_cast<BenchGrid*>(this)->GetScrollView()->GetVisibleRect();
    visible.Intersect(GetLocalBounds());
    return visible;
  }
};

// Steps the scroll bar from near the top to the bottom and times each step alone. The model and
// the counter are declared before the scroll view, so they are destroyed after it.
void BenchGridScroll(bool quick) {
  int count = quick ? 2000 : 200000;
  BenchModel model(count);
  auto* grid = new BenchGrid(&model);
  int made = 0;
  for (int type : {0, 1}) {
    // Counts constructions, to be read beside the model's fills: far fewer views than fills means
    // that views are reused.
    grid->RegisterItemConstructor(type, base::Bind([grid, type, &made]() -> GridItemView* {
                                    ++made;
                                    return new GridItemView(type, grid);
                                  }));
  }
  std::unique_ptr<ScrollViewWithFloatingScrollbar> scroll(grid->GetScrollView());
  scroll->SetBounds(0, 0, 600, 800);
  scroll->Layout();

  std::vector<double> samples;
  int steps = quick ? 200 : 5000;
  // Read after Layout, which needs the bounds set first. The last offset leaves the final 800 px,
  // one viewport, in view.
  int max_y = grid->height() - 800;
  for (int i = 1; i <= steps; ++i) {
    // The product is taken in long long: a max_y of 1,600,000 times step 5000 is 8,000,000,000,
    // past a 32-bit int. The last step lands exactly on max_y.
    int y = static_cast<int>(static_cast<long long>(max_y) * i / steps);
    auto t = Clock::now();
    scroll->SetScrollBarOffset(true, y, 3);
    samples.push_back(Micros(Clock::now() - t));
  }
  std::printf("grid of %d items, %d px tall\n", count, grid->height());
  PrintPercentiles("grid scroll step", samples);
  std::printf("%34s %d views made, %d fills\n", "", made, model.updates);
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  BenchSearch(quick);
  BenchGridScroll(quick);
  return 0;
}

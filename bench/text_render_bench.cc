// Text on the canvas: the program's renderer (cached layouts of short
// texts) against the canvas's own Pango path, for the texts views draw
// over and over (counters, captions) and for longer comment lines. Prints
// draws per second and p50/p95/p99 per draw and per measure, in µs.
//
//   text_render_bench [--quick]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ui/gfx/canvas.h"
#include "ui/gfx/canvas_d2d.h"
#include "ui/gfx/font.h"
#include "ui/gfx/font_list.h"
#include "ui/gfx/rect.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
  double per_second;
  double p50, p95, p99;
};

// Times come in as microseconds: 2400 draws that add up to 12000 µs make 200000 per second. Needs
// at least one sample, as size() - 1 would wrap round on an empty vector.
Figures Summarise(std::vector<double> micros) {
  std::sort(micros.begin(), micros.end());
  double total = 0;
  for (double value : micros)
    total += value;
  // Takes a sample as it is, without interpolating, and the cast rounds the index down. With 24
  // sorted samples p50 is index 11 (11.5), p95 index 21 (21.85) and p99 index 22 (22.77), so the
  // slowest one is left out.
  auto at = [&](double q) { return micros[static_cast<size_t>(q * (micros.size() - 1))]; };
  return {micros.size() / (total / 1e6), at(0.5), at(0.95), at(0.99)};
}

void Print(const char* what, const char* path, const Figures& figures) {
  std::printf("%-22s %-8s %10.0f/s  p50 %7.1f µs  p95 %7.1f µs  p99 %7.1f µs\n", what, path,
              figures.per_second, figures.p50, figures.p95, figures.p99);
}

void Run(const char* what, const std::vector<std::u16string>& texts, int rounds, int flags) {
  gfx::Canvas canvas(gfx::Size(400, 60), 1.0f, false);
  gfx::FontList font(gfx::Font("Noto Sans CJK SC", 14));
  // The canvas's own path runs all its rounds first, then the program's renderer. There is no
  // warm-up, so the draws that fill a cache count among the samples.
  for (bool program : {false, true}) {
    gfx::Canvas::SetTextRenderer(program ? gfx::CanvasD2D::GetInstance() : nullptr);
    std::vector<double> draws, measures;
    for (int round = 0; round < rounds; ++round) {
      for (const std::u16string& text : texts) {
        auto start = Clock::now();
        canvas.DrawStringRectWithFlags(text, font, 0xFF536777, gfx::Rect(0, 0, 400, 60), flags);
        // One reading ends the draw and starts the measure, so no time falls between the two.
        auto drawn = Clock::now();
        int width = 400, height = 0;
        gfx::Canvas::SizeStringInt(text, font, &width, &height, 0, flags);
        auto measured = Clock::now();
        draws.push_back(std::chrono::duration<double, std::micro>(drawn - start).count());
        measures.push_back(std::chrono::duration<double, std::micro>(measured - drawn).count());
      }
    }
    Print((std::string(what) + " draw").c_str(), program ? "program" : "canvas", Summarise(draws));
    Print((std::string(what) + " measure").c_str(), program ? "program" : "canvas",
          Summarise(measures));
  }
  // The renderer is set for the whole class, not for this canvas, so it must not stay set after
  // the run.
  gfx::Canvas::SetTextRenderer(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  int rounds = quick ? 3 : 300;
  std::vector<std::u16string> captions = {u"直播中", u"观众 1024", u"12:30", u"礼物 x99",
                                          u"关闭", u"最小化", u"设置", u"弹幕"};
  std::vector<std::u16string> comments = {
      u"主播今天的画面好清晰，声音也很棒，继续加油！",
      u"请问这首背景音乐叫什么名字？想收藏一下",
      u"first time here, the stream looks great 👍",
  };
  Run("captions", captions, rounds, 0);
  // Adding 1 keeps at least one round however small the count: 300 gives 101 rounds and 303
  // samples, --quick gives 2 rounds and 6 samples.
  Run("comments", comments, rounds / 3 + 1, gfx::Canvas::MULTI_LINE);
  return 0;
}

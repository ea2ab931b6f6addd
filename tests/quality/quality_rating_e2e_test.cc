// The picture quality rating of the comment overlay in the real program:
// at rest the strip's rating reads "无" beside a grey rating image; live,
// the QP the program measures on its own stream turns the image into a
// rated one and the text into the rating's word; stopped, both rest again.
// Read on the screen, at the rating image's place, found by its shape.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/overlay/overlay_screen.h"
#include "tests/support/desktop_tools.h"
#include "tests/support/private_display.h"
#include "tests/support/program_test.h"

namespace {

using overlay_test::Bounds;
using overlay_test::CaptureArea;
using overlay_test::DifferingPixels;
using orvelle_test::WaitFor;
using std::chrono::seconds;

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 780;
constexpr int kSamePicture = 20;
// The rating image: 12 x 12, three bars 2 wide from the bottom row 10, of
// heights 3, 6 and 9 at x 1, 5 and 9.
constexpr int kImageSize = 12;
struct Bar {
  int x, top;
};
constexpr Bar kBars[] = {{1, 8}, {5, 5}, {9, 2}};
constexpr int kBarBottom = 10;
// The rating text and its title, right of the image.
constexpr int kTextWidth = 80;

int ColourDistance(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8)
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return most;
}

// A capture of an area, read by coordinates within it.
struct Picture {
  Bounds area;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * area.width + x]; }
};

bool InBar(int x, int y) {
  for (const Bar& bar : kBars) {
    if (x >= bar.x && x < bar.x + 2 && y >= bar.top && y <= kBarBottom)
      return true;
  }
  return false;
}

// Where in |picture| the rating image's three bars stand in one colour on
// a ground of another: the image's top left corner.
std::optional<std::pair<int, int>> FindRatingImage(const Picture& picture) {
  for (int oy = 0; oy + kImageSize <= picture.area.height; ++oy) {
    for (int ox = 0; ox + kImageSize <= picture.area.width; ++ox) {
      const uint32_t bar = picture.At(ox + kBars[2].x, oy + kBarBottom);
      const uint32_t ground = picture.At(ox, oy + kBarBottom);
      if (ColourDistance(bar, ground) < 40)
        continue;
      bool matches = true;
      for (int y = 1; y <= kBarBottom && matches; ++y) {
        for (int x = 0; x < kImageSize && matches; ++x)
          matches = ColourDistance(picture.At(ox + x, oy + y), InBar(x, y) ? bar : ground) <= 12;
      }
      if (matches)
        return std::make_pair(ox, oy);
    }
  }
  return std::nullopt;
}

class QualityRatingTest : public orvelle_test::ProgramTest {
 protected:
  QualityRatingTest() : ProgramTest({.ingest = true}) {}

  Picture Capture(const Bounds& area) { return {area, CaptureArea(area)}; }
};

TEST_F(QualityRatingTest, LiveTheStripRatesThePictureFromTheMeasuredQp) {
  orvelle_test::PrivateDisplay display(home_.root() / "display", {.geometry = "1920x1000"});
  ASSERT_TRUE(display.ok());
  ASSERT_NO_FATAL_FAILURE(PrepareLiveProfile(kWindowWidth, kWindowHeight));
  EditUserPrefs([](nlohmann::json& prefs) {
    prefs["danmaku"]["show"] = true;
    prefs["danmaku"]["enable_quality_checking"] = true;
  });
  auto program = StartProgram();
  ASSERT_TRUE(WaitLogged(*program, "Main message loop running", seconds(60))) << home_.ReadLog();
  orvelle_test::DesktopTools tools(ArtifactsDir());
  Bounds overlay;
  ASSERT_TRUE(overlay_test::FindOverlay(&overlay)) << "the overlay window never mapped";
  const Bounds strip = {overlay.x + 4, overlay.y + 30, overlay.width * 2 / 3, 36};

  std::optional<std::pair<int, int>> image;
  ASSERT_TRUE(WaitFor([&] { return (image = FindRatingImage(Capture(strip))).has_value(); }, seconds(30)))
      << "no rating image in the strip";
  const Bounds rating_image = {strip.x + image->first, strip.y + image->second, kImageSize, kImageSize};
  const Bounds rating_text = {rating_image.x + kImageSize, rating_image.y - 4, kTextWidth, kImageSize + 8};
  const Picture image_at_rest = Capture(rating_image);
  const std::vector<uint32_t> text_at_rest = CaptureArea(rating_text);
  const uint32_t grey = image_at_rest.At(kBars[0].x, kBarBottom);

  ASSERT_TRUE(GoLive(*program, kWindowWidth, kWindowHeight));
  // The short bar takes the rating's colour, and the word replaces "无".
  EXPECT_TRUE(WaitFor(
      [&] {
        const Picture now = Capture(rating_image);
        return !now.pixels.empty() && ColourDistance(now.At(kBars[0].x, kBarBottom), grey) > 40 &&
               DifferingPixels(CaptureArea(rating_text), text_at_rest) >= kSamePicture;
      },
      seconds(30)))
      << "the strip did not rate the stream's picture";
  tools.Screenshot("quality_rating_live.png");

  tools.Click(LiveButtonX(kWindowWidth), LiveButtonY(kWindowHeight));
  ASSERT_TRUE(WaitFor([&] { return LiveStatus() == 0; }, seconds(30))) << home_.ReadLog();
  EXPECT_TRUE(WaitFor(
      [&] {
        return DifferingPixels(CaptureArea(rating_image), image_at_rest.pixels) < 2 &&
               DifferingPixels(CaptureArea(rating_text), text_at_rest) < kSamePicture;
      },
      seconds(20)))
      << "the rating stayed after the stream stopped";
  tools.Screenshot("quality_rating_stopped.png");

  program->Signal(SIGTERM);
  EXPECT_EQ(program->Wait(seconds(30)), 0) << home_.ReadLog();
}

}  // namespace

// ColivePartsOutline: the pixels a view's children cover, row by row, for
// a window shaped to what they paint. A part is painted offscreen and read
// back only when it has changed since: it was repainted (its contents
// changed) or it took another size. A sequence image part (a motion) is
// known by the images it shows, and the runs of each frame are kept, so a
// motion that plays its frames again reads none of them back.
//
// UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/rect.h"
#include "ui/gfx/size.h"

namespace views {
class View;
}

class ColivePartsOutline {
 public:
  // A painted pixel at least this opaque belongs to the outline: a
  // translucent pill counts, the faint edge of a mark does not.
  static constexpr uint8_t kDefaultAlpha = 0x60;
  // The frames one sequence part keeps the runs of.
  static constexpr size_t kMaxFramesKept = 256;

  explicit ColivePartsOutline(uint8_t alpha = kDefaultAlpha);
  ~ColivePartsOutline();

  // The parts of |parent| that |rect| (in |parent|'s coordinates) touches
  // paint anew.
  void Invalidate(views::View* parent, const gfx::Rect& rect);
  // Forgets |part| (it left |parent|).
  void Forget(views::View* part);

  // The runs |parent|'s visible children cover now, in |parent|'s
  // coordinates, from what was read back before wherever the parts have
  // not changed.
  std::vector<gfx::Rect> Outline(views::View* parent);
  // The same, every part painted and read back now.
  std::vector<gfx::Rect> PaintedOutline(views::View* parent) const;

  // How many times a part was painted and read back by Outline.
  int64_t reads() const { return reads_; }

 private:
  // What a sequence image part paints: its size, its frame, its still
  // image and whether its frame is hidden.
  struct FrameKey {
    gfx::Size size;
    gfx::ImageSkia frame;
    gfx::ImageSkia still;
    bool frame_hidden = false;
    bool Matches(const FrameKey& other) const;
  };
  struct Part {
    gfx::Size size;
    bool changed = true;
    // The part's runs, in its own coordinates.
    std::vector<gfx::Rect> runs;
    // For a sequence part: the runs of each of the frames it has shown.
    std::vector<std::pair<FrameKey, std::vector<gfx::Rect>>> frames;
  };

  // The runs of |part|, in its own coordinates, as it paints now.
  std::vector<gfx::Rect> ReadPart(views::View* part) const;
  const std::vector<gfx::Rect>& PartRuns(views::View* part);

  const uint8_t alpha_;
  std::map<views::View*, Part> parts_;
  int64_t reads_ = 0;
};

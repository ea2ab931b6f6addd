#ifndef UI_VIEWS_BUBBLE_BUBBLE_BORDER_H_
#define UI_VIEWS_BUBBLE_BUBBLE_BORDER_H_

#include "ui/gfx/insets.h"
#include "ui/gfx/rect.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/background.h"
#include "ui/views/border.h"

class SkPath;

namespace views {

// The outline of a bubble: a flat box in the bubble's colour with a
// one-pixel edge, and a triangular arrow on one side that points at the
// anchor. It also says where a bubble of a given size goes for an anchor
// rectangle. Shadows are not drawn; the shadow type is kept for callers that
// choose a look by it.
//
// Subclasses change the insets, the placement, the arrow offset and the
// painting.
class BubbleBorder : public Border {
 public:
  // An arrow is made of bits: on the right (else left) or bottom (else top),
  // on a vertical edge (else horizontal), centred on its edge. Plain ints,
  // so that they combine with an Arrow without mixing two enum types.
  static constexpr int RIGHT = 0x01;
  static constexpr int BOTTOM = 0x02;
  static constexpr int VERTICAL = 0x04;
  static constexpr int CENTER = 0x08;

  // The first word is the edge the arrow sits on, the second its end.
  enum Arrow {
    TOP_LEFT = 0,
    TOP_RIGHT = RIGHT,
    BOTTOM_LEFT = BOTTOM,
    BOTTOM_RIGHT = BOTTOM | RIGHT,
    LEFT_TOP = VERTICAL,
    RIGHT_TOP = VERTICAL | RIGHT,
    LEFT_BOTTOM = VERTICAL | BOTTOM,
    RIGHT_BOTTOM = VERTICAL | BOTTOM | RIGHT,
    TOP_CENTER = CENTER,
    BOTTOM_CENTER = CENTER | BOTTOM,
    LEFT_CENTER = CENTER | VERTICAL,
    RIGHT_CENTER = CENTER | VERTICAL | RIGHT,
    // No arrow: the bubble sits centred below the anchor.
    NONE = 16,
    // No arrow: the bubble sits centred on the anchor.
    FLOAT = 17,
  };

  enum Shadow {
    SHADOW = 0,
    NO_SHADOW,
    NO_SHADOW_OPAQUE_BORDER,
    BIG_SHADOW,
    SMALL_SHADOW,
    NO_ASSETS,
    SHADOW_COUNT,
  };

  // Where the bubble sits along the anchor's edge: the arrow at the
  // anchor's middle, or the bubble's edge flush with the anchor's edge.
  enum BubbleAlignment {
    ALIGN_ARROW_TO_MID_ANCHOR,
    ALIGN_EDGE_TO_ANCHOR_EDGE,
  };

  // Normal: the arrow is drawn. Transparent: it keeps its room but is not
  // drawn. None: neither drawn nor given room.
  enum ArrowPaintType {
    PAINT_NORMAL,
    PAINT_TRANSPARENT,
    PAINT_NONE,
  };

  // The edge line, the arrow's depth and its base.
  static constexpr int kStroke = 1;
  static constexpr int kArrowHeight = 8;
  static constexpr int kArrowWidth = 16;
  // The least distance from a corner to the arrow's middle.
  static constexpr int kMinArrowOffset = kStroke + kArrowWidth / 2 + 4;

  BubbleBorder(Arrow arrow, Shadow shadow, SkColor color);
  ~BubbleBorder() override;

  // Arrow arithmetic ---------------------------------------------------------
  static bool has_arrow(Arrow a) { return a < NONE; }
  static bool is_arrow_on_left(Arrow a) {
    return has_arrow(a) && (a == LEFT_CENTER || !(a & (RIGHT | CENTER)));
  }
  static bool is_arrow_on_top(Arrow a) {
    return has_arrow(a) && (a == TOP_CENTER || !(a & (BOTTOM | CENTER)));
  }
  static bool is_arrow_on_horizontal(Arrow a) {
    return a >= NONE ? false : !(a & VERTICAL);
  }
  static bool is_arrow_at_center(Arrow a) { return has_arrow(a) && !!(a & CENTER); }
  // The arrow on the opposite side, left for right (or top for bottom).
  static Arrow horizontal_mirror(Arrow a) {
    return (a == TOP_CENTER || a == BOTTOM_CENTER || a >= NONE) ? a
                                                                 : static_cast<Arrow>(a ^ RIGHT);
  }
  static Arrow vertical_mirror(Arrow a) {
    return (a == LEFT_CENTER || a == RIGHT_CENTER || a >= NONE)
               ? a
               : static_cast<Arrow>(a ^ BOTTOM);
  }

  // Attributes --------------------------------------------------------------
  void set_arrow(Arrow arrow) { arrow_ = arrow; }
  Arrow arrow() const { return arrow_; }
  void set_alignment(BubbleAlignment alignment) { alignment_ = alignment; }
  BubbleAlignment alignment() const { return alignment_; }
  Shadow shadow() const { return shadow_; }
  void set_background_color(SkColor color) { background_color_ = color; }
  SkColor background_color() const { return background_color_; }
  // The edge line; fully transparent for none.
  void set_border_color(SkColor color) { border_color_ = color; }
  SkColor border_color() const { return border_color_; }
  void set_paint_arrow(ArrowPaintType type) { arrow_paint_type_ = type; }
  ArrowPaintType paint_arrow() const { return arrow_paint_type_; }
  // Distance of the arrow's middle from the start of its edge; 0 for the
  // default (the corner, or the middle for centred arrows).
  void set_arrow_offset(int offset) { arrow_offset_ = offset; }
  int arrow_offset() const { return arrow_offset_; }

  // Geometry ----------------------------------------------------------------
  // The bubble's bounds for contents of |contents_size| (the client with
  // its margins) pointing at |anchor_rect|.
  virtual gfx::Rect GetBounds(const gfx::Rect& anchor_rect, const gfx::Size& contents_size) const;
  // The arrow's offset along its edge in a bubble of |border_size|.
  virtual int GetArrowOffset(const gfx::Size& border_size) const;
  // The room the arrow takes off its side (0 when it is given none).
  int GetArrowThickness() const;
  // The box inside the arrow, in a view of |bounds|.
  gfx::Rect GetContentBounds(const gfx::Rect& bounds) const;
  // The outline of the box and arrow in a view of |bounds|.
  void BuildOutline(const gfx::Rect& bounds, SkPath* path) const;

  // Border:
  void Paint(const View& view, gfx::Canvas* canvas) override;
  gfx::Insets GetInsets() const override;
  gfx::Size GetMinimumSize() const override;

 protected:
  gfx::Size GetSizeForContentsSize(const gfx::Size& contents_size) const;

 private:
  Arrow arrow_;
  Shadow shadow_;
  SkColor background_color_;
  SkColor border_color_ = SkColorSetARGB(0x40, 0, 0, 0);
  BubbleAlignment alignment_ = ALIGN_ARROW_TO_MID_ANCHOR;
  ArrowPaintType arrow_paint_type_ = PAINT_NORMAL;
  int arrow_offset_ = 0;
};

// Fills the bubble's outline in the border's colour; the border paints the
// edge over it.
class BubbleBackground : public Background {
 public:
  explicit BubbleBackground(BubbleBorder* border) : border_(border) {}

  // Background:
  void Paint(gfx::Canvas* canvas, View* view) const override;

 private:
  BubbleBorder* border_;
};

}  // namespace views

#endif  // UI_VIEWS_BUBBLE_BUBBLE_BORDER_H_

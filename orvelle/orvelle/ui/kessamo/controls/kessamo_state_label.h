// The placeholder of a list that is loading, failed or empty: a picture
// and one line of text for the current state. UI thread only.
#pragma once

#include <map>

#include "base/strings/string16.h"
#include "ui/gfx/rect.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/view.h"

namespace gfx {
class Canvas;
}

// The states owners use, and the picture each shows.
enum ListPlaceholderKind {
  kListPlaceholderLoading = 0,
  kListPlaceholderFailed = 1,
  kListPlaceholderEmpty = 2,
  kListPlaceholderNone = 3,
};

// The picture of |kind| centred above |text|, the block centred vertically
// in |bounds|; nothing for kind 3 or when the picture is missing.
void PaintListPlaceholder(gfx::Canvas* canvas, const gfx::Rect& bounds, int kind,
                          const base::string16& text, SkColor color);

class KessamoStateLabel : public views::View {
 public:
  KessamoStateLabel();
  ~KessamoStateLabel() override;

  void SetState(int state, bool repaint);
  int state() const { return state_; }
  void SetStateText(int state, const base::string16& text, bool repaint);
  // Stored for states 0, 1 and 2.
  void SetStateTextColor(SkColor color, bool repaint);
  // Without contrast the text is painted in |color|; with it, the state's
  // colour or its lightness-inverted twin, whichever reads better on
  // |color|.
  void SetColorMode(bool contrast, SkColor color);

  // The colour the current state's text is painted in.
  SkColor GetPaintTextColor() const;

  // views::View:
  gfx::Size GetPreferredSize() override;

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  struct Entry {
    base::string16 text;
    SkColor color = SK_ColorWHITE;
  };

  std::map<int, Entry> entries_;
  int state_ = kListPlaceholderLoading;
  int text_width_ = 0;
  bool contrast_ = false;
  SkColor paint_color_ = SK_ColorWHITE;
};

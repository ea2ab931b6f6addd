#ifndef ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_LIST_VIEW_H_
#define ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_LIST_VIEW_H_

#include <vector>

#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/controls/floating_scroll_bar.h"
#include "orvelle/orvelle/ui/controls/grid_view.h"
#include "orvelle/orvelle/ui/controls/grid_view_model.h"
#include "ui/views/view.h"

class KessamoStateLabel;

namespace secret {
class SecretCore;
}

namespace gfx {
class Canvas;
}

// A box of the battle windows: a rounded rectangle of radius 4, filled and
// outlined.
void PaintMeleeBox(gfx::Canvas* canvas, const gfx::Rect& rect, SkColor fill, SkColor outline);
// The card behind blocks of content: a box faintly filled.
void PaintMeleeCard(gfx::Canvas* canvas, const gfx::Rect& rect);

// The battle windows' scroll bar: a capsule thumb of |thickness| pixels.
class MeleeScrollBar : public FloatingScrollBar {
 public:
  explicit MeleeScrollBar(int thickness);

  // FloatingScrollBar:
  void Paint(gfx::Canvas* canvas) override;

 private:
  const int thickness_;
};

// Where a list's grid draws cards: none, one behind each section (the
// lower ones starting a gap down), or one behind them all.
enum class MeleeCards { kNone, kPerSection, kAround };

class MeleeCardGrid : public GridView {
 public:
  MeleeCardGrid(GridViewModel* model, MeleeCards cards);

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  const MeleeCards cards_;
};

// The lists of the battle windows: a state label (loading, failed, empty)
// in place of the grid until there is something to show, and the paging of
// a list that loads its next part when it is scrolled to its end. Both the
// label and the grid's scroll view fill the view. A list builds itself and
// asks for its first part when it is added to a widget. UI thread only.
class MeleeListView : public views::View, public GridViewModel {
 public:
  enum State { kLoading = 0, kFailed = 1, kEmpty = 2, kContent = 3 };

  ~MeleeListView() override;

  KessamoStateLabel* state_label() const { return state_label_; }
  GridView* grid() const { return grid_; }
  bool loading_more() const { return loading_more_; }

  // views::View:
  void Layout() override;

 protected:
  // |core| null: the program's service core.
  explicit MeleeListView(secret::SecretCore* core);

  // The service core, null when there is none.
  secret::SecretCore* core();

  // Builds the list (with InitList) and asks for its first part.
  virtual void Init() = 0;

  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

  // Makes the label with its three texts and the grid with a scroll bar of
  // |bar_thickness|, both hidden.
  void InitList(const base::string16& empty_text, MeleeCards cards, int bar_thickness);
  // The label in |state| while the list has nothing to show, else the grid.
  void ShowState(int state, bool has_content);
  // When the grid shows an entry, nothing is loading and |more| is left:
  // remembers the first visible row, marks the load and returns true.
  bool BeginLoadMore(bool more);
  // The end of a further load: with |appended| the grid reloads in place
  // and scrolls to the row that was first when it started; without, the
  // last row is filled again.
  void EndLoadMore(bool appended);

 private:
  secret::SecretCore* core_;
  KessamoStateLabel* state_label_ = nullptr;
  GridView* grid_ = nullptr;
  bool loading_more_ = false;
  int first_visible_index_ = 0;
};

#endif  // ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_LIST_VIEW_H_

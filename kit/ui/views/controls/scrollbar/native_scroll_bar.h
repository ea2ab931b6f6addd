#ifndef UI_VIEWS_CONTROLS_SCROLLBAR_NATIVE_SCROLL_BAR_H_
#define UI_VIEWS_CONTROLS_SCROLLBAR_NATIVE_SCROLL_BAR_H_

#include "ui/views/controls/scrollbar/scroll_bar.h"

namespace ui {
class NativeTheme;
}

namespace views {

class NativeScrollBarWrapper;

// The scroll bar a ScrollView gets by default. Its look and input live in
// a wrapper view that fills it, made when the bar first enters a tree that
// has a widget; until then the bar keeps the range and position itself.
class NativeScrollBar : public ScrollBar {
 public:
  static const char kViewClassName[];

  explicit NativeScrollBar(bool is_horiz);
  ~NativeScrollBar() override;

  static int GetHorizontalScrollBarHeight(const ui::NativeTheme* theme);
  static int GetVerticalScrollBarWidth(const ui::NativeTheme* theme);

  // View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;
  const char* GetClassName() const override;
  bool OnKeyPressed(const ui::KeyEvent& event) override;
  bool OnMouseWheel(const ui::MouseWheelEvent& event) override;

  // ScrollBar:
  void Update(int viewport_size, int content_size, int current_pos) override;
  int GetPosition() const override;
  int GetLayoutSize() const override;

 protected:
  // View: creates the wrapper on the first insertion into a widget.
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

  // Owned through the view tree (its view is this bar's child).
  NativeScrollBarWrapper* native_wrapper_ = nullptr;

 private:
  // Given to the wrapper when it comes.
  int viewport_size_ = 0;
  int content_size_ = 0;
  int position_ = 0;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_SCROLLBAR_NATIVE_SCROLL_BAR_H_

#ifndef UI_VIEWS_CONTROLS_SCROLLBAR_NATIVE_SCROLL_BAR_WRAPPER_H_
#define UI_VIEWS_CONTROLS_SCROLLBAR_NATIVE_SCROLL_BAR_WRAPPER_H_

namespace ui {
class NativeTheme;
}

namespace views {

class NativeScrollBar;
class View;

// The visible part of a NativeScrollBar: a view that fills the bar, shows
// the range and takes the input. Subclasses of NativeScrollBar may give
// their own.
class NativeScrollBarWrapper {
 public:
  virtual ~NativeScrollBarWrapper() = default;

  virtual void Update(int viewport_size, int content_size, int current_pos) = 0;
  virtual View* GetView() = 0;
  virtual int GetPosition() const = 0;

  // The kit's own wrapper (NativeScrollBarViews).
  static NativeScrollBarWrapper* CreateWrapper(NativeScrollBar* native_scroll_bar);

  // The thickness of the kit's bars in |theme|.
  static int GetHorizontalScrollBarHeight(const ui::NativeTheme* theme);
  static int GetVerticalScrollBarWidth(const ui::NativeTheme* theme);
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_SCROLLBAR_NATIVE_SCROLL_BAR_WRAPPER_H_

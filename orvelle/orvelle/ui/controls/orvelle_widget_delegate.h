// The base of every window of the program: its contents view derives from
// OrvelleWidgetDelegate, and its widget is set up only through ShowWindow,
// ShowModalWindow or DoModal. The base watches the window's events (its
// enabled state, clicks on it while a modal child blocks it, minimising),
// gives it the program's frame (OrvelleFrameView) and a theme-coloured
// background, and runs modal windows over their owner: the owner comes to
// front, may be dimmed, a click on it flashes the modal child, and the
// window's result code reaches its closing callback in a task posted after
// the window is gone.
//
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include <functional>
#include <memory>

#include "base/callback.h"
#include "base/observer_list.h"
#include "base/strings/string16.h"
#include "ui/base/view_prop.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/native_widget_types.h"
#include "ui/gfx/point.h"
#include "ui/views/widget/native_widget_gtk.h"
#include "ui/views/widget/widget.h"
#include "ui/views/widget/widget_delegate.h"
#include "ui/views/widget/widget_observer.h"

class OrvelleFrameView;
class OrvelleWidgetDelegate;

namespace base {
class RunLoop;
}

// Told when a program window is enabled or disabled (a modal child opened
// or closed over it).
class WidgetEnabledObserver {
 public:
  virtual void OnWidgetEnabledChanged(OrvelleWidgetDelegate* delegate, bool enabled) = 0;

 protected:
  virtual ~WidgetEnabledObserver() = default;
};

class OrvelleWidgetDelegate : public views::WidgetDelegateView,
                              public views::WidgetObserver,
                              public views::NativeEventHook {
 public:
  static const char kDelegateClassName[];
  // The window property that leads from a window to its delegate.
  static const char kWindowProperty[];

  // Run with the result code and |data| once the window is gone.
  using ClosingCallback = base::Callback<void(int result_code, void* data)>;

  // Title-bar button flags: see OrvelleFrameTitleBar (1 = close only).
  OrvelleWidgetDelegate();
  OrvelleWidgetDelegate(const gfx::ImageSkia& window_icon, const base::string16& window_title,
                        int title_bar_flags);
  ~OrvelleWidgetDelegate() override;

  // Showing windows -----------------------------------------------------------
  // The only way to initialise the widget of such a delegate. With
  // |custom_frame| the kit's custom frame, else the native one.
  static void ShowWindow(OrvelleWidgetDelegate* delegate, views::Widget* widget,
                         const views::Widget::InitParams& params, bool show, bool custom_frame);
  // A window-modal window over |params.parent| (or over the parent's own
  // modal child when it has one). |callback| may be null.
  static void ShowModalWindow(OrvelleWidgetDelegate* delegate, views::Widget* widget,
                              const views::Widget::InitParams& params,
                              const ClosingCallback& callback = ClosingCallback(),
                              void* callback_data = nullptr);
  // Shows a modal window and waits in a nested loop until it closes; the
  // result code. Real modal loops run only over windows owned by the main
  // window: otherwise nothing is shown, |delegate| and |widget| are
  // deleted and the result is 0.
  static int DoModal(OrvelleWidgetDelegate* delegate, views::Widget* widget,
                     const views::Widget::InitParams& params);

  // The main window, against which DoModal checks its owner chain. The
  // application object installs it with its main view.
  static void SetMainWindowProvider(std::function<gfx::NativeWindow()> provider);
  // The main window, or null while there is none.
  static gfx::NativeWindow GetMainWindow();

  // Results and closing -------------------------------------------------------
  void SetResultCode(int result_code);
  int GetResultCode() const;
  void SetClosingCallback(const ClosingCallback& callback, void* data);

  // Modal children ------------------------------------------------------------
  bool HasModalChild() const;
  // The deepest open modal child of this window, or null.
  gfx::NativeWindow GetModalChild() const;
  // A blocked click on |window|: its modal child calls attention to itself
  // (frame flash or caption flash) and the display beeps.
  static void FlashModalChild(gfx::NativeWindow window);

  void AddEnabledObserver(WidgetEnabledObserver* observer);
  void RemoveEnabledObserver(WidgetEnabledObserver* observer);

  // Settings read when the window is shown -------------------------------------
  void set_centre_on_parent(bool centre) { centre_on_parent_ = centre; }
  void set_dim_owner(bool dim) { dim_owner_ = dim; }
  void set_frame_size_cache_enabled(bool enabled) { frame_size_cache_enabled_ = enabled; }
  int title_bar_flags() const { return title_bar_flags_; }
  // Where the window was when it was last minimised.
  const gfx::Point& last_minimize_origin() const { return last_minimize_origin_; }
  bool is_dimming_owner() const { return dim_overlay_ != nullptr; }

  // views::WidgetDelegate:
  base::string16 GetWindowTitle() const override;
  views::NonClientFrameView* CreateNonClientFrameView(views::Widget* widget) override;
  // Final: the class name is how a window is known as a program window.
  const char* GetDelegateClassName() const final;

  // views::View:
  void OnThemeChanged() override;

  // views::WidgetObserver:
  void OnWidgetCreated(views::Widget* widget) override;
  void OnWidgetDestroying(views::Widget* widget) override;

  // views::NativeEventHook:
  bool PreHandleNativeEvent(const views::NativeEvent& event) override;

 protected:
  // Lets a subclass adjust the frame right after it was made.
  virtual void OnFrameViewCreated(OrvelleFrameView* frame_view) {}

 private:
  void OnClosing();
  void UnhookWindow();
  void CloseDimOverlay();
  void CreateDimOverlay(gfx::NativeWindow owner);

  int title_bar_flags_ = 1;
  gfx::ImageSkia window_icon_;
  base::string16 window_title_;
  bool frame_size_cache_enabled_ = true;
  bool init_by_specified_way_ = false;
  // The widget this delegate belongs to while its window lives.
  views::Widget* hooked_widget_ = nullptr;
  gfx::NativeWindow owner_window_ = nullptr;
  std::unique_ptr<ui::ViewProp> window_property_;
  base::ObserverList<WidgetEnabledObserver> enabled_observers_;
  bool enabled_ = true;
  gfx::Point last_minimize_origin_;
  bool centre_on_parent_ = false;
  bool dim_owner_ = false;
  views::Widget* dim_overlay_ = nullptr;
  ClosingCallback closing_callback_;
  void* closing_callback_data_ = nullptr;
  std::shared_ptr<int> result_holder_;
  // The nested loop of DoModal, which this window's closing ends.
  base::RunLoop* modal_loop_ = nullptr;
};

// The delegate of |window|'s widget when it is a program window, else null.
OrvelleWidgetDelegate* GetWidgetDelegateFromWindow(gfx::NativeWindow window);

// Shows |window| if hidden, restores it if minimised, raises it and gives
// it the focus.
void BringWindowToFront(gfx::NativeWindow window);

// Keeps a widget on the work area of its monitor, size unchanged:
// 0 nothing, 1 centre, 2 keep inside, 3 keep inside at the right and bottom.
void AdjustWidgetPosition(views::Widget* widget, int mode);
// Where AdjustWidgetPosition moves |window| on |work_area|.
gfx::Point AdjustedWidgetOrigin(const gfx::Rect& window, const gfx::Rect& work_area, int mode);

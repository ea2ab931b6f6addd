// The translucent shadow window behind a custom-frame program window:
// a popup no window manager handles that lets every click through, kept
// just below its host and 9 pixels (18 at high scales) larger on every
// side. It is nobody's transient: window managers keep transients above
// their owner, where the shadow would cover it. It follows the host's
// moves, showing, hiding, minimising, restoring and restacking through a
// hook on the host's native events, and its size through the host's bounds
// (a resize from an edge or a restore need not move the window), shows only
// while a compositor blends it (it would be an opaque slab otherwise) and
// never in a Wayland session, and closes with the host.
// UI thread only.
#pragma once

#include <memory>

#include "ui/base/view_prop.h"
#include "ui/views/widget/native_widget_gtk.h"
#include "ui/views/widget/widget_observer.h"

namespace views {
class Widget;
}

class FrameShadow : public views::NativeEventHook, public views::WidgetObserver {
 public:
  static const char kHostProperty[];

  explicit FrameShadow(views::Widget* host);
  FrameShadow(const FrameShadow&) = delete;
  FrameShadow& operator=(const FrameShadow&) = delete;
  ~FrameShadow() override;

  // Shown only while enabled and the host is visible.
  void SetVisible(bool visible);
  bool IsVisible() const;

  // views::NativeEventHook:
  bool PreHandleNativeEvent(const views::NativeEvent& event) override;
  void PostHandleNativeEvent(const views::NativeEvent& event) override;

  // views::WidgetObserver:
  void OnWidgetBoundsChanged(views::Widget* widget, const gfx::Rect& new_bounds) override;

 private:
  void Place();
  // Just below the host again, after something restacked the windows.
  void Restack();
  void CloseShadow();

  views::Widget* host_;
  views::Widget* shadow_ = nullptr;
  bool enabled_ = true;
  // Marks the host as hooked while the shadow follows it.
  std::unique_ptr<ui::ViewProp> property_;
};

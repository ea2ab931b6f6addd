// Tells the comment overlay while a modal window blocks the main window
// (the area chooser before a live, a message box, a file chooser): the
// overlay, kept above every other window, would otherwise stand over the
// dialog the streamer has to answer.
//
// UI thread only.
#pragma once

#include <functional>

#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "ui/views/widget/widget_observer.h"

class DanmakuQinaModalWatch : public WidgetEnabledObserver, public views::WidgetObserver {
 public:
  // Told true when a modal window opens over the main window, false once
  // the last one closed.
  using BlockedCallback = std::function<void(bool blocked)>;

  // Watches the program's main window (OrvelleWidgetDelegate::GetMainWindow)
  // until it goes; nothing is told while there is none.
  explicit DanmakuQinaModalWatch(BlockedCallback callback);
  ~DanmakuQinaModalWatch() override;
  DanmakuQinaModalWatch(const DanmakuQinaModalWatch&) = delete;
  DanmakuQinaModalWatch& operator=(const DanmakuQinaModalWatch&) = delete;

  bool blocked() const { return blocked_; }
  // The watched main window, or null.
  views::Widget* main_widget() const { return main_widget_; }
  // The modal window now over the main window, or null.
  gfx::NativeWindow ModalWindow() const;

  // WidgetEnabledObserver:
  void OnWidgetEnabledChanged(OrvelleWidgetDelegate* delegate, bool enabled) override;

  // views::WidgetObserver:
  void OnWidgetDestroying(views::Widget* widget) override;

 private:
  void Stop();

  BlockedCallback callback_;
  views::Widget* main_widget_ = nullptr;
  OrvelleWidgetDelegate* main_delegate_ = nullptr;
  bool blocked_ = false;
};

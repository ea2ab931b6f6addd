/*
 * Turns the main window's enabled state into blocked or unblocked calls, made on changes only; a
 * window destroyed while blocked yields one last false.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmakuqina_modal_watch.h"

#include "ui/views/widget/widget.h"

DanmakuQinaModalWatch::DanmakuQinaModalWatch(BlockedCallback callback) : callback_(std::move(callback)) {
  gfx::NativeWindow main_window = OrvelleWidgetDelegate::GetMainWindow();
  main_widget_ = main_window ? views::Widget::GetWidgetForNativeWindow(main_window) : nullptr;
  main_delegate_ = main_window ? GetWidgetDelegateFromWindow(main_window) : nullptr;
  if (!main_widget_ || !main_delegate_) {
    main_widget_ = nullptr;
    main_delegate_ = nullptr;
    return;
  }
  main_widget_->AddObserver(this);
  main_delegate_->AddEnabledObserver(this);
  // A modal window already open is recorded without a callback, so the owner has to read blocked()
  // after construction.
  blocked_ = main_delegate_->HasModalChild();
}

DanmakuQinaModalWatch::~DanmakuQinaModalWatch() {
  Stop();
}

gfx::NativeWindow DanmakuQinaModalWatch::ModalWindow() const {
  return main_delegate_ ? main_delegate_->GetModalChild() : nullptr;
}

void DanmakuQinaModalWatch::OnWidgetEnabledChanged(OrvelleWidgetDelegate* delegate, bool enabled) {
  // Repeats are dropped: with blocked_ true, another enabled == false compares equal and returns.
  if (delegate != main_delegate_ || blocked_ == !enabled)
    return;
  blocked_ = !enabled;
  callback_(blocked_);
}

void DanmakuQinaModalWatch::OnWidgetDestroying(views::Widget* widget) {
  if (widget != main_widget_)
    return;
  // Detaching comes first, so the callback below already finds main_widget() and ModalWindow()
  // null.
  Stop();
  if (blocked_) {
    blocked_ = false;
    callback_(false);
  }
}

void DanmakuQinaModalWatch::Stop() {
  if (main_delegate_)
    main_delegate_->RemoveEnabledObserver(this);
  if (main_widget_)
    main_widget_->RemoveObserver(this);
  // Nulled so that the destructor's later Stop() does nothing once the window has gone.
  main_delegate_ = nullptr;
  main_widget_ = nullptr;
}

#ifndef UI_VIEWS_WIDGET_WIDGET_DELEGATE_H_
#define UI_VIEWS_WIDGET_WIDGET_DELEGATE_H_

#include <string>

#include "base/strings/string16.h"
#include "ui/base/ui_base_types.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/views/view.h"

namespace views {

class ClientView;
class NonClientFrameView;
class View;
class Widget;

// What a window is and how it behaves: its contents, title, icon,
// resizability, modality and frame. A widget's delegate lives at least as
// long as the widget; DeleteDelegate() is called when the widget is gone.
class WidgetDelegate {
 public:
  WidgetDelegate();
  WidgetDelegate(const WidgetDelegate&) = delete;
  WidgetDelegate& operator=(const WidgetDelegate&) = delete;

  // Called when the window goes away; the delegate may delete itself.
  virtual void DeleteDelegate() {}

  virtual View* GetContentsView();
  virtual ClientView* CreateClientView(Widget* widget);
  // Null for the default (the window system's) frame.
  virtual NonClientFrameView* CreateNonClientFrameView(Widget* widget);
  virtual View* GetInitiallyFocusedView() { return nullptr; }

  virtual bool CanResize() const { return false; }
  virtual bool CanMaximize() const { return false; }
  virtual bool CanActivate() const { return can_activate_; }
  void set_can_activate(bool can_activate) { can_activate_ = can_activate; }
  virtual ui::ModalType GetModalType() const { return ui::MODAL_TYPE_NONE; }

  virtual base::string16 GetWindowTitle() const { return base::string16(); }
  virtual bool ShouldShowWindowTitle() const { return true; }
  virtual gfx::ImageSkia GetWindowIcon() { return gfx::ImageSkia(); }
  virtual bool ShouldShowWindowIcon() const { return false; }
  virtual std::string GetWindowName() const { return std::string(); }
  // The class name the program compares at run time ("WidgetDelegate").
  virtual const char* GetDelegateClassName() const { return "WidgetDelegate"; }

  // The window is closing (after the frame agreed).
  virtual void WindowClosing() {}
  virtual void OnWidgetMove() {}

  virtual Widget* GetWidget() = 0;
  virtual const Widget* GetWidget() const = 0;

 protected:
  virtual ~WidgetDelegate();

 private:
  View* default_contents_view_ = nullptr;
  bool can_activate_ = true;
};

// A WidgetDelegate that is also the window's contents view; it deletes
// itself with the window.
class WidgetDelegateView : public WidgetDelegate, public View {
 public:
  static const char kViewClassName[];

  WidgetDelegateView();
  ~WidgetDelegateView() override;

  // WidgetDelegate:
  void DeleteDelegate() override;
  Widget* GetWidget() override;
  const Widget* GetWidget() const override;
  View* GetContentsView() override;

  // View:
  const char* GetClassName() const override;
};

}  // namespace views

#endif  // UI_VIEWS_WIDGET_WIDGET_DELEGATE_H_

#include "ui/views/controls/menu/menu_runner.h"

#include <memory>

#include "ui/views/controls/menu/menu_controller.h"
#include "ui/views/controls/menu/menu_delegate.h"
#include "ui/views/controls/menu/menu_model_adapter.h"

namespace views {
namespace internal {

// Owns the menu (and the model adapter). While the menu runs it outlives
// its MenuRunner: a runner deleted from inside the nested loop leaves the
// deletion to the end of the run.
class MenuRunnerImpl {
 public:
  explicit MenuRunnerImpl(MenuItemView* menu) : menu_(menu) {}
  explicit MenuRunnerImpl(ui::MenuModel* model)
      : adapter_(std::make_unique<MenuModelAdapter>(model)), menu_(adapter_->CreateMenu()) {}

  MenuItemView* menu() { return menu_.get(); }
  bool running() const { return controller_ != nullptr; }

  // Deletes this now, or when the running menu has closed.
  void Release() {
    if (!running()) {
      delete this;
      return;
    }
    delete_after_run_ = true;
    controller_->Cancel(MenuController::EXIT_DESTROYED);
  }

  void Cancel() {
    if (controller_)
      controller_->Cancel(MenuController::EXIT_ALL);
  }

  MenuRunner::RunResult RunMenuAt(Widget* parent, const gfx::Rect& bounds,
                                  MenuItemView::AnchorPosition anchor) {
    if (running())
      return MenuRunner::NORMAL_EXIT;
    MenuController controller;
    controller_ = &controller;
    int event_flags = 0;
    MenuItemView* result = controller.Run(parent, menu_.get(), bounds, anchor, &event_flags);
    controller_ = nullptr;
    if (delete_after_run_) {
      delete this;
      return MenuRunner::MENU_DELETED;
    }
    MenuDelegate* delegate = menu_->GetDelegate();
    // The last use of |this|: the delegate may delete the runner.
    if (result && delegate)
      delegate->ExecuteCommand(result->GetCommand(), event_flags);
    return MenuRunner::NORMAL_EXIT;
  }

 private:
  std::unique_ptr<MenuModelAdapter> adapter_;
  std::unique_ptr<MenuItemView> menu_;
  MenuController* controller_ = nullptr;
  bool delete_after_run_ = false;
};

}  // namespace internal

MenuRunner::MenuRunner(MenuItemView* menu) : holder_(new internal::MenuRunnerImpl(menu)) {}

MenuRunner::MenuRunner(ui::MenuModel* menu_model)
    : holder_(new internal::MenuRunnerImpl(menu_model)) {}

MenuRunner::~MenuRunner() {
  holder_->Release();
}

MenuItemView* MenuRunner::GetMenu() {
  return holder_->menu();
}

MenuRunner::RunResult MenuRunner::RunMenuAt(Widget* parent, MenuButton* button,
                                            const gfx::Rect& bounds,
                                            MenuItemView::AnchorPosition anchor,
                                            ui::MenuSourceType source_type, int32_t types) {
  return holder_->RunMenuAt(parent, bounds, anchor);
}

bool MenuRunner::IsRunning() const {
  return holder_->running();
}

void MenuRunner::Cancel() {
  holder_->Cancel();
}

}  // namespace views

// The program's one message box: a title, a message, an optional icon and
// a row of buttons given as one comma-separated text, in a small
// window-modal window over a parent. Its result is the caption of the
// button pressed, or an empty text when the box was closed any other way.
// Show returns at once and posts the result to a closure after the box is
// gone; ShowModal waits in a nested loop and returns it. At most one box is
// open for the same title, message and buttons: asking again shows nothing
// new. UI thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "base/callback.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "ui/views/controls/button/button.h"

class OrvelleLabel;

namespace views {
class ImageView;
}

class KessamoMessageBox : public OrvelleWidgetDelegate, public views::ButtonListener {
 public:
  // What a non-waiting box calls with its result once it is gone: the
  // callback (may be null) and the caller's data, handed back unchanged.
  struct ResultClosure {
    base::Callback<void(const std::wstring& result, void* data)> callback;
    void* data = nullptr;
  };

  // Message alignment: 0 left, 1 centre, 2 right (an icon forces left).
  static void Show(gfx::NativeView parent, const std::wstring& title,
                   const std::wstring& message, const std::wstring& buttons,
                   const gfx::ImageSkia* icon, const ResultClosure* closure, int alignment);
  static std::wstring ShowModal(gfx::NativeView parent, const std::wstring& title,
                                const std::wstring& message, const std::wstring& buttons,
                                const gfx::ImageSkia* icon, int alignment);
  // Icon type 1 shows the notice icon; the message is centred.
  static void ShowWithIconType(gfx::NativeView parent, const std::wstring& title,
                               const std::wstring& message, const std::wstring& buttons,
                               const ResultClosure* closure, int icon_type);
  static std::wstring ShowModalWithIconType(gfx::NativeView parent, const std::wstring& title,
                                            const std::wstring& message,
                                            const std::wstring& buttons, int icon_type);

  // Base64 of the SHA-1 of title + message + buttons as UTF-16LE.
  static std::string MakeKey(const std::wstring& title, const std::wstring& message,
                             const std::wstring& buttons);
  // True when a box of |key| is open (its modal child, if any, flashes).
  static bool IsShowing(const std::string& key);

  ~KessamoMessageBox() override;

  const OrvelleLabel* message_label() const { return message_label_; }
  const views::View* button_row() const { return button_row_; }

  // views::WidgetDelegate:
  ui::ModalType GetModalType() const override;

  // views::View:
  gfx::Size GetPreferredSize() override;

  // views::WidgetObserver:
  void OnWidgetDestroying(views::Widget* widget) override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  KessamoMessageBox(std::shared_ptr<std::wstring> result, const std::wstring& title,
                    const std::wstring& message, const gfx::ImageSkia* icon,
                    const std::wstring& buttons, const ResultClosure* closure, int alignment);

  // Makes the box and its widget; null when a box of the same key is open.
  static KessamoMessageBox* Create(gfx::NativeView parent, const std::wstring& title,
                                   const std::wstring& message, const std::wstring& buttons,
                                   const gfx::ImageSkia* icon, const ResultClosure* closure,
                                   int alignment, std::shared_ptr<std::wstring> result,
                                   views::Widget** widget,
                                   views::Widget::InitParams* params);

  std::shared_ptr<std::wstring> result_;
  views::ImageView* icon_view_ = nullptr;
  OrvelleLabel* message_label_ = nullptr;
  views::View* button_row_ = nullptr;
  std::string key_;
  ResultClosure closure_;
  // The window under which the key stands in the table of open boxes.
  gfx::NativeWindow table_window_ = nullptr;
};

// The notice that a new name for a scene, item or source was refused.
void ShowRenameFailedMessageBox(const KessamoMessageBox::ResultClosure* closure);

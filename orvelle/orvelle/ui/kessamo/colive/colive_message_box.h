// The co-streaming windows' own small boxes: a box over another box
// disables the one below, and the co-streaming window is disabled while any
// is open. Kinds: 1 a generic box (title, message, a row of buttons), 2 the
// another-round question near the end of the punishment, 3 the escape
// confirmation, 4 the invitation settings. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvelle/orvelle/kessamo/colive/colive_pk_requests.h"
#include "orvelle/orvelle/kessamo/colive/colive_ui_observer.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "ui/views/controls/button/button.h"

class KessamoLabelButton;
class KessamoSlider;
class OrvelleLabel;
class OrvelleRadioButton;

class ColiveMessageBoxHandler {
 public:
  virtual ~ColiveMessageBoxHandler() = default;
  virtual void OnColiveMessageBoxClosed(int type, intptr_t param, const std::wstring& result) = 0;
};

// The parameter of kinds 3 (stage, escape count, total) and 4 (enabled,
// value 0-40, mode 0 or 2).
struct ColiveMessageParam {
  int first = 0;
  int second = 0;
  int third = 0;
};

class ColiveMessageBox : public OrvelleWidgetDelegate,
                         public orvelle::ColiveUIObserver,
                         public views::ButtonListener {
 public:
  static const char kActionButtonClassName[];

  ~ColiveMessageBox() override;

  int type() const { return type_; }
  const std::wstring& result() const { return result_; }
  // The open boxes, the latest last.
  static const std::vector<ColiveMessageBox*>& open_boxes();

  // views::View:
  gfx::Size GetPreferredSize() override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  // views::WidgetDelegate:
  void WindowClosing() override;
  ui::ModalType GetModalType() const override;
  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // Logs where each of its buttons is on screen, once shown.
  void LogButtons();
  views::Button* button_for_testing(size_t index) const { return buttons_.at(index); }

 protected:
  ColiveMessageBox(int type, const base::string16& title, ColiveMessageBoxHandler* handler, intptr_t param);

  virtual void Build() = 0;
  // Lays out |message| (may be null), an optional extra view under it and
  // the buttons centred in a row.
  void LayoutBox(views::View* message, views::View* extra, const std::vector<views::Button*>& buttons);
  KessamoLabelButton* MakeButton(const base::string16& text, int tag, int style);
  OrvelleLabel* MakeMessage(const base::string16& text);
  void set_result(const std::wstring& result) { result_ = result; }
  void Close();

 private:
  const int type_;
  ColiveMessageBoxHandler* handler_;
  const intptr_t param_;
  std::wstring result_;
  std::vector<views::Button*> buttons_;
  bool built_ = false;
  bool closed_ = false;
};

// Shows a box of kind 2, 3 or 4 over the co-streaming window; false when
// that window is not open or a box of kind 2 or 3 is open already.
bool ShowColiveMessageBox(int type, intptr_t param, ColiveMessageBoxHandler* handler,
                          const ColiveMessageParam* msg_param);
// A kind-1 box over the co-streaming window; |buttons| is a comma-separated
// list of button texts, the result is the pressed button's text.
bool ShowColiveCommonMessageBox(intptr_t param, ColiveMessageBoxHandler* handler, const std::wstring& title,
                                const std::wstring& message, const std::wstring& buttons);
// A kind-1 box owned by |parent|, without handler.
bool ShowColiveCommonMessageBoxOn(const std::wstring& title, const std::wstring& message,
                                  const std::wstring& buttons, views::Widget* parent);
// The standard box for a failed request: the site's message when it
// answered (|success|), else the generic text.
void ShowColiveErrorMessage(bool success, int code, const std::string& message);
void ShowColiveErrorMessageOn(bool success, int code, const std::string& message, views::Widget* parent);
// Checks run before a match or an invitation: a pending invitation on the
// site, the co-streaming module; and the stream (live, not recording).
bool CheckColiveAvailable();
bool CheckStreamingForColive();
// A notice box (title 33513, one OK button) over the co-streaming window.
void ShowColiveNotice(int message_id);

// Kind 4 (colive_invite_settings_box.cc).
ColiveMessageBox* CreateColiveInviteSettingsBox(intptr_t param, ColiveMessageBoxHandler* handler,
                                                const ColiveMessageParam& msg);

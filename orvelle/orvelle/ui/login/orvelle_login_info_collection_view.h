// The login window's account form: the avatar at the left; the account and
// password fields with their links, the remember and auto-login boxes and
// the login button to its right. The form only reports what the user does;
// its delegate decides, and sets the fields and boxes back through the
// setters, which do not report.
//
// UI thread only.
#pragma once

#include <string>

#include "base/strings/string16.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/controls/textfield/textfield_controller.h"
#include "ui/views/view.h"

class KessamoAvatarView;
class OrvelleLabelButton;
class OrvelleTextfieldView;

namespace views {
class Checkbox;
class LabelButton;
class Textfield;
}

class OrvelleLoginInfoCollectionView : public views::View,
                                       public views::ButtonListener,
                                       public views::TextfieldController {
 public:
  static constexpr int kLinkRegister = 1;
  static constexpr int kLinkResetPassword = 2;
  static constexpr int kAccountEditReasonTyped = 1;

  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void OnLoginPressed() = 0;
    virtual void OnLinkPressed(int link) = 0;
    virtual void OnAccountEdited(int reason) = 0;
    // Not in the form's own interface: the views it reports besides.
    virtual void OnPasswordEdited() = 0;
    virtual void OnRememberToggled(bool checked) = 0;
    virtual void OnAutoLoginToggled(bool checked) = 0;
    // A key reached the password field (the Caps Lock notice follows it).
    virtual void OnPasswordKey() = 0;
  };

  explicit OrvelleLoginInfoCollectionView(Delegate* delegate);
  ~OrvelleLoginInfoCollectionView() override;
  OrvelleLoginInfoCollectionView(const OrvelleLoginInfoCollectionView&) = delete;
  OrvelleLoginInfoCollectionView& operator=(const OrvelleLoginInfoCollectionView&) = delete;

  // What the user typed, as UTF-8. The password is empty while the field
  // stands for a saved login.
  std::string account() const;
  std::string password() const;

  // Set by the delegate; none of these reports back.
  void SetAccount(const std::string& account);
  // Shows the field as holding a saved login: a mask over no text of the
  // login. Typing after it starts a new password; deleting clears it.
  void ShowSavedLoginMask();
  void SetPassword(const std::string& password);
  void SetRemember(bool checked);
  void SetAutoLogin(bool checked);

  KessamoAvatarView* avatar() const { return avatar_; }
  views::Textfield* account_field() const { return account_field_; }
  views::Textfield* password_field() const { return password_field_; }
  views::Checkbox* remember_box() const { return remember_box_; }
  views::Checkbox* auto_login_box() const { return auto_login_box_; }
  OrvelleLabelButton* login_button() const { return login_button_; }

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // views::TextfieldController:
  void ContentsChanged(views::Textfield* sender, const base::string16& new_contents) override;
  bool HandleKeyEvent(views::Textfield* sender, const ui::KeyEvent& key_event) override;

 private:
  void BuildLayout();
  void SetFieldText(views::Textfield* field, const base::string16& text);

  Delegate* delegate_;
  KessamoAvatarView* avatar_ = nullptr;
  // The bordered boxes of the two fields, and the fields inside them.
  OrvelleTextfieldView* account_box_ = nullptr;
  OrvelleTextfieldView* password_box_ = nullptr;
  views::Textfield* account_field_ = nullptr;
  views::Textfield* password_field_ = nullptr;
  views::LabelButton* register_link_ = nullptr;
  views::LabelButton* reset_link_ = nullptr;
  views::Checkbox* remember_box_ = nullptr;
  views::Checkbox* auto_login_box_ = nullptr;
  OrvelleLabelButton* login_button_ = nullptr;
  // The password field's text while it stands for a saved login.
  bool showing_saved_mask_ = false;
  std::string password_;
  // Set while the delegate writes a field, whose change is then not news.
  bool setting_ = false;
};

/*
 * Builds the account form and turns clicks, edits and key presses into delegate calls. The account
 * is read straight from its field, but the password is kept in password_, because the password
 * field may hold only a mask that stands for a saved login. Text set by code goes through
 * SetFieldText, which raises setting_ so that ContentsChanged does not take it for the user's
 * typing. ContentsChanged is also where the mask is dropped at the user's first edit, before the
 * delegate hears of the new password.
 */
#include "orvelle/orvelle/ui/login/orvelle_login_info_collection_view.h"

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/orvelle_label_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_textfield_view.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_avatar_view.h"
#include "orvelle/orvelle/ui/login/login_button.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/events/event.h"
#include "ui/views/controls/button/checkbox.h"
#include "ui/views/controls/button/label_button.h"
#include "ui/views/controls/textfield/textfield.h"
#include "ui/views/layout/grid_layout.h"

namespace {

constexpr int kAvatarSize = 55;
constexpr int kFormSpace = 12;
constexpr int kFormMargin = 30;
constexpr int kLinkGap = 14;
constexpr int kRowGap = 5;
constexpr int kBoxGap = 20;
constexpr int kFieldMargin = 12;

constexpr SkColor kFieldTextColor = 0xFF2C4457;
constexpr SkColor kFieldBorderColor = 0xFFD7D7D7;
constexpr SkColor kFieldFocusedBorderColor = 0xFF0EBEFF;
constexpr SkColor kLinkColor = 0xFF8D9AA4;
constexpr SkColor kLinkHotColor = 0xFF0EBEFF;
// The link colour with its alpha lowered to 0x4C, 76 of 255, so it shows at about 30 percent.
constexpr SkColor kDisabledColor = 0x4C8D9AA4;

// Stands in the password field for a saved login; never a part of it.
constexpr char16_t kSavedLoginMask[] = u"••••••••";

// Column set ids count within one GridLayout. The form and the fields use separate layouts, so
// both can have an id 0.
constexpr int kFormColumns = 0;
constexpr int kFieldColumns = 0;
constexpr int kFieldOnlyColumns = 1;

OrvelleTextfieldView* CreateField(views::Textfield::StyleFlags style, int placeholder_id,
                                  views::TextfieldController* controller) {
  auto* field = new OrvelleTextfieldView(style);
  field->SetPlaceholderText(GetLocalizedString(placeholder_id));
  field->SetTextColor(kFieldTextColor);
  field->SetFont(kFontPx12);
  field->SetHorizontalInsets(kFieldMargin, kFieldMargin);
  field->SetBorderColors(kFieldBorderColor, kFieldFocusedBorderColor);
  field->SetController(controller);
  return field;
}

views::LabelButton* CreateLink(views::ButtonListener* listener, int text_id) {
  auto* link = new views::LabelButton(listener, GetLocalizedString(text_id));
  link->SetFont(kFontPx12);
  link->SetTextColor(views::CustomButton::STATE_NORMAL, kLinkColor);
  link->SetTextColor(views::CustomButton::STATE_HOVERED, kLinkHotColor);
  link->SetTextColor(views::CustomButton::STATE_PRESSED, kLinkHotColor);
  link->SetTextColor(views::CustomButton::STATE_DISABLED, kDisabledColor);
  // Tab goes from the account field straight to the password field.
  link->set_focusable(false);
  return link;
}

// Return in the form logs in, whichever control has the focus; Space
// toggles the box.
class LoginCheckbox : public views::Checkbox {
 public:
  LoginCheckbox(const base::string16& text, OrvelleLoginInfoCollectionView::Delegate* delegate)
      : views::Checkbox(text), delegate_(delegate) {}

  bool OnKeyPressed(const ui::KeyEvent& event) override {
    if (event.key_code() != ui::VKEY_RETURN)
      return views::Checkbox::OnKeyPressed(event);
    // Handled here and consumed by returning true, so the checkbox never sees Return and cannot
    // toggle on it.
    delegate_->OnLoginPressed();
    return true;
  }

 private:
  OrvelleLoginInfoCollectionView::Delegate* delegate_;
};

views::Checkbox* CreateBox(views::ButtonListener* listener, OrvelleLoginInfoCollectionView::Delegate* delegate,
                           int text_id) {
  auto* box = new LoginCheckbox(GetLocalizedString(text_id), delegate);
  box->set_listener(listener);
  box->SetFont(kFontPx12);
  // Covers the states before STATE_DISABLED, which therefore has to stay the last one in the enum;
  // it gets its own colour below.
  for (int state = views::CustomButton::STATE_NORMAL; state < views::CustomButton::STATE_DISABLED; ++state)
    box->SetTextColor(static_cast<views::CustomButton::ButtonState>(state), kLinkColor);
  box->SetTextColor(views::CustomButton::STATE_DISABLED, kDisabledColor);
  const gfx::ImageSkia& unticked = *GetImageSkiaNamed(IDR_LOGIN_CHECKBOX_UNCHECKED);
  const gfx::ImageSkia& unticked_hot = *GetImageSkiaNamed(IDR_LOGIN_CHECKBOX_UNCHECKED_HOVER);
  const gfx::ImageSkia& ticked = *GetImageSkiaNamed(IDR_LOGIN_CHECKBOX_CHECKED);
  for (int i = 0; i < views::CustomButton::STATE_COUNT; ++i) {
    const auto state = static_cast<views::CustomButton::ButtonState>(i);
    // Only an unticked box reacts to the pointer; a ticked one uses the same image in every state.
    const bool hot = state == views::CustomButton::STATE_HOVERED || state == views::CustomButton::STATE_PRESSED;
    box->SetCustomImage(false, state, hot ? unticked_hot : unticked);
    box->SetCustomImage(true, state, ticked);
  }
  return box;
}

}  // namespace

OrvelleLoginInfoCollectionView::OrvelleLoginInfoCollectionView(Delegate* delegate) : delegate_(delegate) {
  avatar_ = new KessamoAvatarView;
  avatar_->SetAvatarSize(GetSizeByDPIScale(gfx::Size(kAvatarSize, kAvatarSize)));
  account_box_ = CreateField(views::Textfield::STYLE_DEFAULT, IDS_LOGIN_ACCOUNT_PLACEHOLDER, this);
  account_field_ = account_box_->textfield();
  password_box_ = CreateField(views::Textfield::STYLE_OBSCURED, IDS_LOGIN_PASSWORD_PLACEHOLDER, this);
  password_field_ = password_box_->textfield();
  // Only the first character of the localized text is used. With an empty text, indexing is
  // skipped and the field keeps its default obscuring character.
  const base::string16 mask = GetLocalizedString(IDS_LOGIN_PASSWORD_MASK);
  if (!mask.empty())
    password_field_->set_obscured_character(mask[0]);
  register_link_ = CreateLink(this, IDS_LOGIN_REGISTER);
  reset_link_ = CreateLink(this, IDS_LOGIN_RESET_PASSWORD);
  remember_box_ = CreateBox(this, delegate_, IDS_LOGIN_REMEMBER);
  auto_login_box_ = CreateBox(this, delegate_, IDS_LOGIN_AUTO_LOGIN);
  login_button_ = CreateLoginButton(this, GetLocalizedString(IDS_LOGIN_BUTTON));
  // Has to come last: it places the controls created above into the view tree, which owns them
  // from then on.
  BuildLayout();
}

OrvelleLoginInfoCollectionView::~OrvelleLoginInfoCollectionView() = default;

//  | 30 | avatar | 12 | account field   | 14 | register link | 30 |
//  |    |        |    | password field  | 14 | reset link    |    |
//  |    |        |    | [] remember  20  [] auto login       |    |
//  |    |        |    | [      login button       ]         |    |
void OrvelleLoginInfoCollectionView::BuildLayout() {
  // Three grids are nested: the outer one sets the avatar beside the fields, the second stacks the
  // field rows, and the third holds the two boxes. The resize weight of 1.0 on the second form
  // column gives the fields whatever width the avatar and margins leave.
  auto* layout = new views::GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* form = layout->AddColumnSet(kFormColumns);
  form->AddPaddingColumn(0, kFormMargin);
  form->AddColumn(views::GridLayout::LEADING, views::GridLayout::LEADING, 0, views::GridLayout::USE_PREF, 0, 0);
  form->AddPaddingColumn(0, kFormSpace);
  form->AddColumn(views::GridLayout::FILL, views::GridLayout::FILL, 1.0f, views::GridLayout::USE_PREF, 0, 0);
  form->AddPaddingColumn(0, kFormMargin);

  auto* fields = new views::View;
  auto* fields_layout = new views::GridLayout(fields);
  fields->SetLayoutManager(fields_layout);
  views::ColumnSet* field_columns = fields_layout->AddColumnSet(kFieldColumns);
  field_columns->AddColumn(views::GridLayout::FILL, views::GridLayout::FILL, 1.0f, views::GridLayout::USE_PREF,
                           0, 0);
  field_columns->AddPaddingColumn(0, kLinkGap);
  field_columns->AddColumn(views::GridLayout::LEADING, views::GridLayout::CENTER, 0, views::GridLayout::USE_PREF,
                           0, 0);
  views::ColumnSet* single = fields_layout->AddColumnSet(kFieldOnlyColumns);
  // The column takes the full width, but LEADING keeps the boxes and the button at their preferred
  // width on the left instead of stretching them.
  single->AddColumn(views::GridLayout::LEADING, views::GridLayout::CENTER, 1.0f, views::GridLayout::USE_PREF, 0,
                    0);

  // Evaluated from left to right in integers, so the product comes first: a font height of 15
  // gives 45 / 2 = 22. Writing 3 / 2 first would give 1 and lose the extra half.
  const int field_height = kFontPrimary.GetHeight() * 3 / 2;
  fields_layout->StartRow(0, kFieldColumns);
  // The width of 0 leaves the preferred width to the view itself, while the height is fixed, so
  // both fields come out equally tall.
  fields_layout->AddView(account_box_, 1, 1, views::GridLayout::FILL, views::GridLayout::FILL, 0, field_height);
  fields_layout->AddView(register_link_);
  fields_layout->AddPaddingRow(0, kRowGap);
  fields_layout->StartRow(0, kFieldColumns);
  fields_layout->AddView(password_box_, 1, 1, views::GridLayout::FILL, views::GridLayout::FILL, 0,
                         field_height);
  fields_layout->AddView(reset_link_);
  fields_layout->AddPaddingRow(0, kRowGap);

  // The boxes get a view and grid of their own, so their widths do not depend on the field and
  // link columns above.
  auto* boxes = new views::View;
  auto* boxes_layout = new views::GridLayout(boxes);
  boxes->SetLayoutManager(boxes_layout);
  views::ColumnSet* box_columns = boxes_layout->AddColumnSet(0);
  box_columns->AddColumn(views::GridLayout::LEADING, views::GridLayout::CENTER, 0, views::GridLayout::USE_PREF, 0,
                         0);
  box_columns->AddPaddingColumn(0, GetLengthByDPIScale(kBoxGap));
  box_columns->AddColumn(views::GridLayout::LEADING, views::GridLayout::CENTER, 0, views::GridLayout::USE_PREF, 0,
                         0);
  boxes_layout->StartRow(0, 0);
  boxes_layout->AddView(remember_box_);
  boxes_layout->AddView(auto_login_box_);
  fields_layout->StartRow(0, kFieldOnlyColumns);
  fields_layout->AddView(boxes);
  fields_layout->AddPaddingRow(0, kFormSpace);
  fields_layout->StartRow(0, kFieldOnlyColumns);
  fields_layout->AddView(login_button_);

  layout->AddPaddingRow(0, kFormSpace);
  layout->StartRow(0, kFormColumns);
  layout->AddView(avatar_);
  layout->AddView(fields);
  layout->AddPaddingRow(0, kFormSpace);
}

std::string OrvelleLoginInfoCollectionView::account() const {
  return base::UTF16ToUTF8(account_field_->text());
}

// Never taken from the field, whose text may be the mask.
std::string OrvelleLoginInfoCollectionView::password() const {
  return password_;
}

void OrvelleLoginInfoCollectionView::SetAccount(const std::string& account) {
  SetFieldText(account_field_, base::UTF8ToUTF16(account));
}

void OrvelleLoginInfoCollectionView::ShowSavedLoginMask() {
  // The typed password goes first, so password() cannot return an old one while the mask is
  // showing.
  password_.clear();
  showing_saved_mask_ = true;
  SetFieldText(password_field_, kSavedLoginMask);
}

void OrvelleLoginInfoCollectionView::SetPassword(const std::string& password) {
  showing_saved_mask_ = false;
  // Both the stored password and the field must match. After the mask, password_ is empty while
  // the field is not, so SetPassword("") gets past this test and blanks the field.
  if (password == password_ && password_field_->text() == base::UTF8ToUTF16(password))
    return;
  password_ = password;
  SetFieldText(password_field_, base::UTF8ToUTF16(password));
}

void OrvelleLoginInfoCollectionView::SetRemember(bool checked) {
  remember_box_->SetChecked(checked);
}

void OrvelleLoginInfoCollectionView::SetAutoLogin(bool checked) {
  auto_login_box_->SetChecked(checked);
}

void OrvelleLoginInfoCollectionView::SetFieldText(views::Textfield* field, const base::string16& text) {
  // An unchanged text is not written again, so a delegate that sets back what the user has just
  // typed leaves the cursor and selection alone.
  if (field->text() == text)
    return;
  // A plain flag, not a counter, so these writes must not nest. It covers the SetText call alone;
  // edits after it count as the user's again.
  setting_ = true;
  field->SetText(text);
  setting_ = false;
}

void OrvelleLoginInfoCollectionView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  // The sender's identity picks the report, and an unknown sender is ignored. A checkbox has
  // already toggled when it notifies its listener, so checked() is the new value.
  if (sender == login_button_)
    delegate_->OnLoginPressed();
  else if (sender == register_link_)
    delegate_->OnLinkPressed(kLinkRegister);
  else if (sender == reset_link_)
    delegate_->OnLinkPressed(kLinkResetPassword);
  else if (sender == remember_box_)
    delegate_->OnRememberToggled(remember_box_->checked());
  else if (sender == auto_login_box_)
    delegate_->OnAutoLoginToggled(auto_login_box_->checked());
}

void OrvelleLoginInfoCollectionView::ContentsChanged(views::Textfield* sender, const base::string16& new_contents) {
  // Text written by SetFieldText ends here. Without this, setting the account or password would
  // come back to the delegate as an edit.
  if (setting_)
    return;
  if (sender == account_field_) {
    delegate_->OnAccountEdited(kAccountEditReasonTyped);
    return;
  }
  if (sender != password_field_)
    return;
  base::string16 typed = new_contents;
  if (showing_saved_mask_) {
    // Typing after the mask starts a new password; any other edit of the
    // mask (deleting, replacing a selection) keeps only what was typed.
    const base::string16 mask = kSavedLoginMask;
    // The mask followed by "a" leaves "a". The mask with its last character deleted is a shorter
    // piece of the mask, so it becomes empty, as does a field emptied completely. If the whole
    // mask was selected and replaced by "x", neither test matches and "x" stays.
    if (typed.compare(0, mask.size(), mask) == 0)
      typed = typed.substr(mask.size());
    else if (mask.compare(0, typed.size(), typed) == 0)
      typed.clear();
    // Lowered once the mask is gone, so that the next edit is taken as it stands. The field is
    // then rewritten to match what password_ will hold.
    showing_saved_mask_ = false;
    SetFieldText(password_field_, typed);
  }
  // Stored before the report, so a delegate that calls password() from OnPasswordEdited gets the
  // new value.
  password_ = base::UTF16ToUTF8(typed);
  delegate_->OnPasswordEdited();
}

bool OrvelleLoginInfoCollectionView::HandleKeyEvent(views::Textfield* sender, const ui::KeyEvent& key_event) {
  // Key releases are left out, or one stroke would be reported twice.
  if (key_event.type() != ui::ET_KEY_PRESSED)
    return false;
  // Comes before the Return test, so that Return in the password field is reported as a key too.
  // Returning false below lets the field handle the other keys itself; true consumes Return.
  if (sender == password_field_)
    delegate_->OnPasswordKey();
  if (key_event.key_code() == ui::VKEY_RETURN) {
    delegate_->OnLoginPressed();
    return true;
  }
  return false;
}

/*
 * Builds two window-modal dialogs and turns a press of OK into a notification. ShowDialog creates
 * the dialog and passes it to Show, which puts it in a widget; the controls come later, when the
 * dialog is added to the view tree and ViewHierarchyChanged runs Build. Until then the control
 * pointers are null. The hours dialog judges its input on each text change and again on OK, the
 * report dialog only on OK. In both, rejected input keeps the dialog open, while accepted input is
 * announced first and the window closed afterwards; Cancel just closes it.
 */
#include "orvelle/orvelle/ui/menu/danmaku_author_dialogs.h"

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/danmaku_history/danmaku_tab_rules.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/orvelle_native_widget.h"
#include "orvelle/orvelle/ui/controls/tarkami_native_edit_view.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/text_bubble.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr int kCloseOnly = 1;
// A plain decimal number of three characters is at most 999; whether it is allowed is still
// decided by ParseBlockHours.
constexpr int kHoursMaxChars = 3;
// Taken from the tab rules, so a change to kMaxReportChars also changes how much the edit accepts.
constexpr int kReasonMaxChars = static_cast<int>(danmaku_tab::kMaxReportChars);
constexpr SkColor kCommentColor = 0xFF0EBEFF;
constexpr SkColor kNoticeColor = 0xFFFF6B6B;

OrvelleLabel* NormalLabel(const base::string16& text) {
  auto* label = new OrvelleLabel(text);
  ApplyLabelStyleNormal(label);
  return label;
}

// Hands the new dialog and its widget to ShowModalWindow and keeps no pointer to either. A null
// owner leaves params.parent unset, so the dialog opens without a parent window.
void Show(OrvelleWidgetDelegate* dialog, views::Widget* owner) {
  auto* widget = new views::Widget;
  views::Widget::InitParams params;
  params.native_widget = new OrvelleNativeWidget(widget);
  if (owner)
    params.parent = owner->GetNativeView();
  dialog->set_centre_on_parent(true);
  OrvelleWidgetDelegate::ShowModalWindow(dialog, widget, params);
}

}  // namespace

// BlacklistAddDialog --------------------------------------------------------

// static
void BlacklistAddDialog::ShowDialog(views::Widget* owner, const std::string& user_name, int64_t uid) {
  Show(new BlacklistAddDialog(user_name, uid), owner);
}

BlacklistAddDialog::BlacklistAddDialog(const std::string& user_name, int64_t uid)
    : OrvelleWidgetDelegate(gfx::ImageSkia(), GetLocalizedString(IDS_BLACKLIST_ADD_TITLE), kCloseOnly),
      uid_(uid),
      user_name_(user_name) {}

BlacklistAddDialog::~BlacklistAddDialog() = default;

ui::ModalType BlacklistAddDialog::GetModalType() const {
  return ui::MODAL_TYPE_WINDOW;
}

// Build waits until the dialog itself is added to a parent. The controls that Build adds also
// arrive here, but as a different details.child, and a set hours_edit_ stops a second build if the
// dialog is ever added again.
void BlacklistAddDialog::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  if (details.is_add && details.child == this && !hours_edit_)
    Build();
}

void BlacklistAddDialog::Build() {
  using views::GridLayout;
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  // Set 0 holds a label, a field and a unit label. Only the field has a resize weight, so it takes
  // all the spare width.
  views::ColumnSet* fields = layout->AddColumnSet(0);
  fields->AddPaddingColumn(0, 21);
  fields->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  fields->AddPaddingColumn(0, 12);
  fields->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1.0f, GridLayout::USE_PREF, 0, 0);
  fields->AddPaddingColumn(0, 12);
  fields->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  fields->AddPaddingColumn(0, 21);
  views::ColumnSet* buttons = layout->AddColumnSet(1);
  // Equal weights on the two outer paddings split the spare width evenly, which keeps the pair of
  // buttons centred.
  buttons->AddPaddingColumn(1.0f, 21);
  buttons->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  buttons->AddPaddingColumn(0, 24);
  buttons->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  buttons->AddPaddingColumn(1.0f, 21);
  views::ColumnSet* notice = layout->AddColumnSet(2);
  notice->AddPaddingColumn(0, 21);
  notice->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1.0f, GridLayout::USE_PREF, 0, 0);
  notice->AddPaddingColumn(0, 21);

  layout->AddPaddingRow(0, 24);
  layout->StartRow(0, 0);
  layout->AddView(NormalLabel(GetLocalizedString(IDS_BLACKLIST_ADD_USER)));
  OrvelleLabel* name = NormalLabel(base::UTF8ToUTF16(user_name_));
  name->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  // Spans count padding columns too: the name starts in column 3 of set 0 and covers columns 3, 4
  // and 5, which are the field, the 12 gap and the unit label.
  layout->AddView(name, 3, 1);

  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  layout->AddView(NormalLabel(GetLocalizedString(IDS_BLACKLIST_ADD_DURATION)));
  hours_edit_ = new TarkamiNativeEditView;
  hours_edit_->set_controller(this);
  hours_edit_->SetInputFlags(true, false, false);
  hours_edit_->SetMaxLength(kHoursMaxChars);
  hours_edit_->SetPlaceholder(GetLocalizedString(IDS_BLACKLIST_ADD_PLACEHOLDER));
  hours_edit_->SetDefaultWidthInChars(7, GetLocalizedString(IDS_SAMPLE_TEXT));
  layout->AddView(hours_edit_);
  layout->AddView(NormalLabel(GetLocalizedString(IDS_BLACKLIST_ADD_HOURS)));

  // Says why OK stays disabled for what was typed.
  layout->AddPaddingRow(0, 6);
  layout->StartRow(0, 2);
  notice_ = new OrvelleLabel;
  ApplyLabelStyleSmall(notice_);
  notice_->SetTextColor(kNoticeColor);
  notice_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  layout->AddView(notice_);

  layout->AddPaddingRow(0, 15);
  layout->StartRow(0, 1);
  ok_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_DANMAKU_DIALOG_OK), kStyleDefault);
  ok_button_->SetIsDefault(true);
  // Nothing has been accepted yet; ContentsChanged enables the button once ParseBlockHours returns
  // a value.
  ok_button_->SetEnabled(false);
  layout->AddView(ok_button_);
  cancel_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_DANMAKU_DIALOG_CANCEL), kStyleOutlined);
  layout->AddView(cancel_button_);
  layout->AddPaddingRow(0, 24);
}

void BlacklistAddDialog::ContentsChanged(TarkamiNativeEditView* sender, const base::string16& text) {
  // The edit reports its first text while the dialog is still being built.
  if (!ok_button_ || !notice_)
    return;
  const bool valid = danmaku_tab::ParseBlockHours(text).has_value();
  // Text equal to the placeholder counts as nothing typed. An untouched or emptied field that does
  // not parse therefore disables OK without a notice, while rejected input disables it and shows
  // one.
  const bool typed = !text.empty() && text != sender->placeholder();
  ok_button_->SetEnabled(valid);
  notice_->SetText(valid || !typed ? base::string16() : GetLocalizedString(IDS_BLACKLIST_HOURS_INVALID));
}

void BlacklistAddDialog::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == ok_button_) {
    // Parsed again because the number itself is needed here, and because a press with text that
    // does not parse must leave the dialog open.
    std::optional<int> hours = danmaku_tab::ParseBlockHours(hours_edit_->GetText());
    if (!hours) {
      notice_->SetText(GetLocalizedString(IDS_BLACKLIST_HOURS_INVALID));
      return;
    }
    // The details live on the stack, so a receiver has to copy whatever it wants to keep beyond
    // this call.
    orvelle::BlacklistUserDetails details{uid_, *hours, user_name_};
    orvelle::Notify<orvelle::NOTIFICATION_BLACKLIST_USER_ADDED>(&details);
  }
  // Reached both after the notification and for Cancel, which skips the block above and so
  // announces nothing.
  GetWidget()->Close();
}

// DanmakuReportDialog -------------------------------------------------------

// static
void DanmakuReportDialog::ShowDialog(views::Widget* owner, const std::string& user_name, int64_t uid,
                                     const std::string& comment) {
  Show(new DanmakuReportDialog(user_name, uid, comment), owner);
}

DanmakuReportDialog::DanmakuReportDialog(const std::string& user_name, int64_t uid, const std::string& comment)
    : OrvelleWidgetDelegate(gfx::ImageSkia(), GetLocalizedString(IDS_REPORT_TITLE), kCloseOnly),
      uid_(uid),
      user_name_(user_name),
      comment_(comment) {}

DanmakuReportDialog::~DanmakuReportDialog() = default;

ui::ModalType DanmakuReportDialog::GetModalType() const {
  return ui::MODAL_TYPE_WINDOW;
}

// The width is fixed at kTabAreaWidth whatever the contents ask for; only the height comes from
// the base class.
gfx::Size DanmakuReportDialog::GetPreferredSize() {
  gfx::Size size = OrvelleWidgetDelegate::GetPreferredSize();
  size.set_width(kTabAreaWidth);
  return size;
}

// The same one-time build as in BlacklistAddDialog, with reason_edit_ marking that it has been
// done.
void DanmakuReportDialog::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleWidgetDelegate::ViewHierarchyChanged(details);
  if (details.is_add && details.child == this && !reason_edit_)
    Build();
}

void DanmakuReportDialog::Build() {
  using views::GridLayout;
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* name = layout->AddColumnSet(0);
  name->AddPaddingColumn(0, 21);
  name->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  // The name column has weight 0 and keeps its preferred width; this trailing padding absorbs the
  // rest of the row.
  name->AddPaddingColumn(1.0f, 0);
  views::ColumnSet* wide = layout->AddColumnSet(1);
  wide->AddPaddingColumn(0, 21);
  // FIXED with a width of 0 leaves the preferred widths of the comment and the edit out of the
  // calculation, so the column gets its width from the resize weight alone. A long comment then
  // wraps instead of asking for a wider dialog.
  wide->AddColumn(GridLayout::FILL, GridLayout::LEADING, 1.0f, GridLayout::FIXED, 0, 0);
  wide->AddPaddingColumn(0, 21);
  views::ColumnSet* buttons = layout->AddColumnSet(2);
  buttons->AddPaddingColumn(1.0f, 21);
  buttons->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  buttons->AddPaddingColumn(0, 24);
  buttons->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  buttons->AddPaddingColumn(1.0f, 21);

  layout->AddPaddingRow(0, 24);
  layout->StartRow(0, 0);
  layout->AddView(NormalLabel(base::UTF8ToUTF16(user_name_)));
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 1);
  OrvelleLabel* comment = NormalLabel(base::UTF8ToUTF16(comment_));
  comment->SetTextColor(kCommentColor);
  comment->SetMultiLine(true);
  // Lets a comment without spaces break inside a run of characters, which wrapping at words alone
  // could not do.
  comment->SetAllowCharacterBreak(true);
  comment->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  layout->AddView(comment);
  layout->AddPaddingRow(0, 21);
  layout->StartRow(0, 1);
  reason_edit_ = new TarkamiNativeEditView;
  reason_edit_->SetMaxLength(kReasonMaxChars);
  reason_edit_->SetPlaceholder(GetLocalizedString(IDS_REPORT_PLACEHOLDER));
  layout->AddView(reason_edit_);
  layout->AddPaddingRow(0, 21);
  layout->StartRow(0, 2);
  ok_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_DANMAKU_DIALOG_OK), kStyleDefault);
  // Unlike the blacklist dialog's OK, this one starts enabled, because the reason is checked only
  // when the button is pressed.
  ok_button_->SetIsDefault(true);
  layout->AddView(ok_button_);
  cancel_button_ = new KessamoLabelButton(this, GetLocalizedString(IDS_DANMAKU_DIALOG_CANCEL), kStyleOutlined);
  layout->AddView(cancel_button_);
  layout->AddPaddingRow(0, 24);
}

void DanmakuReportDialog::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == ok_button_) {
    const base::string16 reason = reason_edit_->GetText();
    // Verdict 0 lets the reason through, 1 selects the empty message and any other value the
    // too-long message. A verdict of 2, for instance, shows IDS_REPORT_REASON_TOO_LONG in a bubble
    // at the edit and leaves the dialog open for another try.
    const int verdict = danmaku_tab::CheckReportReason(reason, GetLocalizedString(IDS_REPORT_PLACEHOLDER));
    if (verdict != 0) {
      ShowTextBubble(reason_edit_, views::BubbleBorder::TOP_LEFT,
                     GetLocalizedString(verdict == 1 ? IDS_REPORT_REASON_EMPTY : IDS_REPORT_REASON_TOO_LONG));
      return;
    }
    // The edit works in UTF-16 while the reason is sent as UTF-8. The user name is only displayed
    // and is not part of the details.
    orvelle::DanmakuReportDetails details{uid_, comment_, base::UTF16ToUTF8(reason)};
    orvelle::Notify<orvelle::NOTIFICATION_DANMAKU_TAB_EVENT_61>(&details);
  }
  GetWidget()->Close();
}

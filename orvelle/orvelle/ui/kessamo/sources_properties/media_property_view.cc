/*
 * Builds the page for a media item, fills it from the presenter and writes the address, looping
 * and name back on OK. The volume row works on the item directly, which is why the presenter takes
 * a snapshot when the page is filled and restores it on Cancel. A new local file makes OK a
 * two-step affair: CheckSetupValid refuses at first and posts a trial opening to the file thread,
 * and OnFileChecked either shows the notice or remembers the address and sets off OK again. That
 * second pass finds the remembered address and lets the save go ahead. The checking and opened
 * fields are touched on the UI thread only; the file thread sees a copy of the path and a bool.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/media_property_view.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/bind.h"
#include "base/files/file_path.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_media_property_presenter_impl.h"
#include "orvelle/orvelle/orvelle_thread.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/image_util/source_file_kinds.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_hover_tip_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_views.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_volume_control_view.h"
#include "orvelle/orvelle/ui/shell_dialogs/select_file_dialog.h"
#include "resources/orvelle_resource_ids.h"

namespace {

constexpr SkColor kUnopenedColor = 0xFFFB7299;

bool IsNetworkAddress(const base::string16& address) {
  return address.find(u"://") != base::string16::npos;
}

// Whether the engine could read |path|: a regular file this user may open.
// File thread: a path on a sleeping disk or a lost network share can take
// seconds.
void CheckMediaFile(const std::string& path, bool* openable) {
  // |openable| is written on success only, so the caller has to start it at false. stat follows
  // symbolic links, so a link to a regular file passes.
  struct stat info = {};
  // The kind is tested before opening because open on a named pipe would block until something
  // writes to it.
  if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return;
  // Only an actual open shows whether the permissions allow reading; stat succeeds on a file with
  // mode 0 as well.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::close(fd);
  *openable = true;
}

}  // namespace

SourcePropertyContentView* CreateMediaPropertyView(obs_proxy::SceneItem* item) {
  return new MediaPropertyView(item);
}

// The controls stay null until InitViews, which has to run before InitData or any of the methods
// that read the fields.
MediaPropertyView::MediaPropertyView(obs_proxy::SceneItem* item)
    : item_(item), presenter_(std::make_unique<SourceMediaPropertyPresenterImpl>(item)) {}

// Defined here because the header only declares the presenter class, and unique_ptr needs the full
// type to delete it.
MediaPropertyView::~MediaPropertyView() = default;

void MediaPropertyView::InitViews() {
  using views::GridLayout;
  using property_form::CreateRowLabel;
  name_edit_ = new KessamoNativeEditView;
  // Works on the item by itself: InitData does not fill it and SaveSetupChange does not write it.
  volume_row_ = new SourceVolumeControlView(item_, SourceVolumeControlView::kMedia, false);
  address_edit_ = new KessamoNativeEditView;
  browse_button_ = new KessamoFunctionLabelButton(this, GetLocalizedString(IDS_PROPERTY_BROWSE), kStyleFunction);
  auto* tip = new KessamoHoverTipButton(GetLocalizedString(IDS_PROPERTY_TIP_TITLE),
                                        GetLocalizedString(IDS_MEDIA_PROPERTY_ADDRESS_TIP),
                                        views::BubbleBorder::BOTTOM_RIGHT);
  loop_box_ = new KessamoCheckbox(GetLocalizedString(IDS_MEDIA_PROPERTY_LOOP));
  // Its row is always there, blank until a file does not open, so that the
  // window keeps its size.
  file_notice_ = new KessamoLabel(base::string16(u" "), kUnopenedColor);
  file_notice_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  property_form::AddFormColumnSet(layout, 0, label_column_width_, true);
  // Column set 1 is the address row: the field at its fixed width, then the browse button and the
  // tip at their preferred sizes, each after a gap of 12.
  views::ColumnSet* address = layout->AddColumnSet(1);
  address->AddPaddingColumn(0, indent_width_);
  address->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::FIXED, control_column_width_,
                     control_column_width_);
  for (int i = 0; i < 2; ++i) {
    address->AddPaddingColumn(0, 12);
    address->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  }
  address->AddPaddingColumn(0, 21);
  // The notice gets the same indent and fixed width as the address field, so a long text does not
  // widen the page.
  views::ColumnSet* notice = layout->AddColumnSet(3);
  notice->AddPaddingColumn(0, indent_width_);
  notice->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::FIXED, control_column_width_,
                    control_column_width_);
  views::ColumnSet* loop = layout->AddColumnSet(2);
  loop->AddPaddingColumn(0, indent_width_);
  loop->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  // The only column of this set with a resize weight: it takes the spare width and keeps the check
  // box at the left.
  loop->AddPaddingColumn(1, 0);

  layout->AddPaddingRow(0, 24);
  layout->StartRow(0, 0);
  layout->AddView(CreateRowLabel(IDS_PROPERTY_NAME));
  layout->AddView(name_edit_);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  layout->AddView(CreateRowLabel(IDS_MEDIA_PROPERTY_VOLUME));
  layout->AddView(volume_row_);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 1);
  layout->AddView(address_edit_);
  layout->AddView(browse_button_);
  layout->AddView(tip);
  // No padding row comes before this one, so the notice sits right under the address it speaks of.
  layout->StartRow(0, 3);
  layout->AddView(file_notice_);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 2);
  layout->AddView(loop_box_);
}

void MediaPropertyView::InitData() {
  name_edit_->SetText(presenter_->GetSourceName());
  address_edit_->SetText(presenter_->GetFilePath());
  loop_box_->SetChecked(presenter_->GetLooping());
  // Restore goes back to this state, so it has to be taken before the user can move the volume.
  presenter_->Snapshot();
  initialised_ = true;
}

// False means either refused or not known yet. For a new local file the first OK gets false while
// the check runs, and OnFileChecked repeats the OK if the file opens.
bool MediaPropertyView::CheckSetupValid() {
  if (!CheckSourceName(*presenter_, name_edit_->GetText()))
    return false;
  // A network address is the engine's to try; a stored file is kept as it
  // is. A new local file must open before it is stored: the engine would
  // only log that it cannot, and the item would stay blank.
  const base::string16 address = address_edit_->GetText();
  // An empty address does not pass as the stored one, even on a new item where both are empty. It
  // goes on to CheckMediaFile, which reports it as not openable.
  if (IsNetworkAddress(address) || (address == presenter_->GetFilePath() && !address.empty()) ||
      (opened_ && address == opened_address_))
    return true;
  // Pressing OK again during the check of the same address posts nothing new. A different address
  // takes over, and the reply for the earlier one is then ignored.
  if (!checking_ || address != checking_address_) {
    checking_ = true;
    checking_address_ = address;
    // The reply owns the answer: a post that fails frees it with the reply.
    auto* openable = new bool(false);
    // The weak pointer drops the reply if the page is gone by then. The check itself uses only its
    // own arguments, so it may outlive the page.
    if (!OrvelleThread::PostTaskAndReply(
            OrvelleThread::FILE, FROM_HERE, base::Bind(&CheckMediaFile, base::UTF16ToUTF8(address), openable),
            base::Bind(&MediaPropertyView::OnFileChecked, weak_factory_.GetWeakPtr(), address,
                       base::Owned(openable)))) {
      // No reply will come, so the mark is cleared here; left set, it would keep a later OK on
      // this address from trying again.
      checking_ = false;
      ShowFileNotice(true);
    }
  }
  return false;
}

void MediaPropertyView::OnFileChecked(const base::string16& address, bool* openable) {
  // Drops outdated replies. If a.mp4 is being checked and OK is pressed on b.mp4, the answer for
  // a.mp4 no longer matches and must not change the notice.
  if (!checking_ || address != checking_address_)
    return;
  checking_ = false;
  ShowFileNotice(!*openable);
  if (!*openable)
    return;
  // Must be stored before AcceptAgain: the repeated OK comes back to CheckSetupValid, which would
  // otherwise post the same check once more.
  opened_address_ = address;
  opened_ = true;
  // The OK that asked goes on, unless the address changed meanwhile.
  if (address_edit_->GetText() == address)
    AcceptAgain();
}

void MediaPropertyView::ShowFileNotice(bool shown) {
  file_notice_->SetText(shown ? GetLocalizedString(IDS_MEDIA_PROPERTY_FILE_UNOPENED) : base::string16(u" "));
}

bool MediaPropertyView::IsFileNoticeShown() const {
  // Compares with the single space that InitViews and ShowFileNotice use for blank; all three have
  // to agree on it.
  return file_notice_->text() != u" ";
}

// Does not test the address itself and relies on CheckSetupValid having passed. Before InitData
// the fields are still blank, and saving them would overwrite the stored values.
bool MediaPropertyView::SaveSetupChange() {
  if (!initialised_)
    return false;
  presenter_->SetFilePath(address_edit_->GetText());
  presenter_->SetLooping(loop_box_->checked());
  presenter_->Update();
  return SaveSourceName(presenter_.get(), name_edit_->GetText());
}

// The address, looping and name need no undoing, since until OK they exist only in the controls.
bool MediaPropertyView::CancelSetupChange() {
  presenter_->Restore();
  return true;
}

gfx::ImageSkia MediaPropertyView::GetCaptionImage() {
  return property_form::CaptionImage(IDR_PROPERTY_CAPTION_MEDIA);
}

base::string16 MediaPropertyView::GetCaptionText() {
  return GetLocalizedString(IDS_MEDIA_PROPERTY_TITLE);
}

// Browsing only fills in the field. The chosen file is checked and stored on OK like a typed one,
// and a dialog closed without a choice leaves the text alone.
void MediaPropertyView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender != browse_button_)
    return;
  std::unique_ptr<SelectFileDialog> dialog = SelectFileDialog::Create(browse_button_);
  dialog->SetInitialPath(base::FilePath(base::UTF16ToUTF8(address_edit_->GetText())));
  property_form::SetFileFilter(dialog.get(), IDS_FILE_FILTER_VIDEOS, orvelle::GetVideoFileExtensions());
  if (dialog->RunDialog(SelectFileDialog::SELECT_OPEN_FILE))
    address_edit_->SetText(base::UTF8ToUTF16(dialog->GetSelectedPath().value()));
}

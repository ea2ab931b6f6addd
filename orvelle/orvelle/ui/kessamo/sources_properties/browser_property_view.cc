/*
 * Edits a web-page source through a presenter that holds the settings. InitData fills the edits
 * and takes a snapshot; after that each edit that loses the focus goes through ApplyField, which
 * writes one field and updates the source at once. OK writes the four page fields again and then
 * the name, while Cancel restores the snapshot. Typing in a size edit only corrects the text and
 * colours the notice; the source sees the number later. InitViews has to run before InitData,
 * which uses the edits it creates.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/browser_property_view.h"

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_browser_property_presenter_impl.h"
#include "orvelle/orvelle/ui/controls/native_edit_message.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/pixel_size_edit.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_views.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"

namespace {

using views::GridLayout;

constexpr int kSizeLimit = 1920;
constexpr int kNameLimit = 64;
constexpr int kUrlLimit = 1024;
// More digits than the limit needs, so that a number such as 2560 can be typed and then brought
// down to 1920 by ContentsChanged instead of being cut short.
constexpr int kSizeDigits = 8;
constexpr int kCssLimit = 20480;

base::string16 Decimal(int value) {
  return base::UTF8ToUTF16(std::to_string(value));
}

}  // namespace

SourcePropertyContentView* CreateBrowserPropertyView(obs_proxy::SceneItem* item) {
  return new BrowserPropertyView(item);
}

BrowserPropertyView::BrowserPropertyView(obs_proxy::SceneItem* item)
    : presenter_(std::make_unique<SourceBrowserPropertyPresenterImpl>(item)) {}

BrowserPropertyView::~BrowserPropertyView() = default;

// The edits are created and set up first and laid out afterwards; the rows array fixes their order
// from top to bottom.
void BrowserPropertyView::InitViews() {
  name_edit_ = new KessamoNativeEditView;
  name_edit_->SetMaxLength(kNameLimit);
  url_edit_ = new KessamoNativeEditView;
  url_edit_->SetMaxLength(kUrlLimit);
  width_edit_ = new KessamoNativeEditView;
  height_edit_ = new KessamoNativeEditView;
  for (KessamoNativeEditView* edit : {width_edit_, height_edit_}) {
    edit->SetMaxLength(kSizeDigits);
    edit->SetInputFlags(true, false, false);
  }
  size_notice_ = property_form::CreatePixelSizeNotice(kSizeLimit);
  css_edit_ = new KessamoNativeEditView;
  css_edit_->SetMaxLength(kCssLimit);
  css_edit_->SetMultiline(true, false, true);
  // The name edit is left out on purpose: without this controller its loss of focus never reaches
  // ApplyField, and the name waits for OK.
  for (KessamoNativeEditView* edit : {url_edit_, width_edit_, height_edit_, css_edit_})
    edit->set_controller(this);
  refresh_button_ =
      new KessamoFunctionLabelButton(this, GetLocalizedString(IDS_BROWSER_PROPERTY_REFRESH), kStyleFunction);

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddPaddingColumn(0, 21);
  columns->AddColumn(GridLayout::TRAILING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, 12);
  columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, 21);

  const std::pair<int, KessamoNativeEditView*> rows[] = {
      {IDS_PROPERTY_NAME, name_edit_},
      {IDS_BROWSER_PROPERTY_URL, url_edit_},
      {IDS_BROWSER_PROPERTY_WIDTH, width_edit_},
      {IDS_BROWSER_PROPERTY_HEIGHT, height_edit_},
      {IDS_BROWSER_PROPERTY_CSS, css_edit_},
  };
  for (const auto& [text_id, edit] : rows) {
    // The first row stands 24 below the top edge, each later one 12 below the row before.
    layout->AddPaddingRow(0, edit == name_edit_ ? 24 : 12);
    // The CSS row takes all the height left.
    layout->StartRow(edit == css_edit_ ? 1 : 0, 0);
    auto* label = property_form::CreateRowLabel(text_id);
    layout->AddView(label, 1, 1, GridLayout::TRAILING, edit == css_edit_ ? GridLayout::LEADING : GridLayout::CENTER);
    layout->AddView(edit);
    // The notice belongs to both size edits and sits under the second. Skipping the label column
    // lines it up with the edits.
    if (edit == height_edit_) {
      layout->AddPaddingRow(0, 6);
      layout->StartRow(0, 0);
      layout->SkipColumns(1);
      layout->AddView(size_notice_);
    }
  }
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  layout->SkipColumns(1);
  layout->AddView(refresh_button_, 1, 1, GridLayout::LEADING, GridLayout::CENTER);
}

// The snapshot is what Cancel goes back to, so it is taken before the user can change a field. The
// flag is set last; until then SaveSetupChange refuses to write, as the edits would still be
// empty.
void BrowserPropertyView::InitData() {
  name_edit_->SetText(presenter_->GetSourceName());
  url_edit_->SetText(base::UTF8ToUTF16(presenter_->GetUrl()));
  css_edit_->SetText(base::UTF8ToUTF16(presenter_->GetCss()));
  width_edit_->SetText(Decimal(presenter_->GetWidth()));
  height_edit_->SetText(Decimal(presenter_->GetHeight()));
  presenter_->Snapshot();
  initialised_ = true;
}

// Only the name can stop OK. A size that cannot be used needs no check here, because WriteField
// falls back to the stored one.
bool BrowserPropertyView::CheckSetupValid() {
  return CheckSourceName(*presenter_, name_edit_->GetText());
}

// OK can come while an edit still has the focus and its text has not been applied, so all four
// fields are written again. One Update then covers them together. The result is that of saving the
// name, by which time the page fields are already in the source.
bool BrowserPropertyView::SaveSetupChange() {
  if (!initialised_)
    return false;
  for (int field : {kUrl, kWidth, kHeight, kCss})
    WriteField(field);
  presenter_->Update();
  return SaveSourceName(presenter_.get(), name_edit_->GetText());
}

// Undoes the changes already applied when edits lost the focus. The name needs no undoing, as it
// is written on OK only.
bool BrowserPropertyView::CancelSetupChange() {
  presenter_->Restore();
  return true;
}

gfx::ImageSkia BrowserPropertyView::GetCaptionImage() {
  return property_form::CaptionImage(IDR_PROPERTY_CAPTION_BROWSER);
}

base::string16 BrowserPropertyView::GetCaptionText() {
  return GetLocalizedString(IDS_BROWSER_PROPERTY_TITLE);
}

gfx::Size BrowserPropertyView::GetPreferredSize() {
  static const gfx::Size minimum(GetLengthByDPIScale(450), GetLengthByDPIScale(400));
  gfx::Size size = SourcePropertyContentView::GetPreferredSize();
  // Width and height are raised separately: at a scale of 1, a layout asking for 500 by 300 gives
  // 500 by 400.
  size.SetToMax(minimum);
  return size;
}

void BrowserPropertyView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == refresh_button_)
    ApplyField(kRefresh);
}

// Runs while the user types. JudgePixelSize may replace the text, and "corrected" then decides the
// look of the notice; the source is not touched until the focus goes.
void BrowserPropertyView::ContentsChanged(TarkamiNativeEditView* sender, const base::string16& text) {
  if (sender != width_edit_ && sender != height_edit_)
    return;
  bool corrected = false;
  property_form::JudgePixelSize(static_cast<KessamoNativeEditView*>(sender), kSizeLimit, &corrected);
  property_form::ShowPixelSizeNotice(size_notice_, corrected);
}

// Returns true on every path, for messages it acts on as well as for those it passes over.
bool BrowserPropertyView::PreHandleMessage(TarkamiNativeEditView* sender, const NativeEditMessage& message) {
  if (message.type != NativeEditMessageType::kKillFocus)
    return true;
  if (sender == url_edit_)
    ApplyField(kUrl);
  else if (sender == width_edit_)
    ApplyField(kWidth);
  else if (sender == height_edit_)
    ApplyField(kHeight);
  else if (sender == css_edit_)
    ApplyField(kCss);
  return true;
}

// Reloading writes no field: it asks the presenter for a fetch past the cache. Both ways end in
// Update, which carries the change to the source.
void BrowserPropertyView::ApplyField(int field) {
  if (field < kUrl || field > kRefresh)
    return;
  if (field == kRefresh)
    presenter_->RefreshNoCache();
  else
    WriteField(field);
  presenter_->Update();
}

void BrowserPropertyView::WriteField(int field) {
  switch (field) {
    case kUrl:
      presenter_->SetUrl(base::UTF16ToUTF8(url_edit_->GetText()));
      break;
    case kWidth:
      // The current width is the fallback: an empty edit or a 0 over a source 320 wide writes 320
      // again. The height works the same way.
      presenter_->SetWidth(property_form::PixelSizeOr(width_edit_, presenter_->GetWidth()));
      break;
    case kHeight:
      presenter_->SetHeight(property_form::PixelSizeOr(height_edit_, presenter_->GetHeight()));
      break;
    case kCss:
      presenter_->SetCss(base::UTF16ToUTF8(css_edit_->GetText()));
      break;
    default:
      break;
  }
}

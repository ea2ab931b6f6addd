/*
 * Builds the form that edits a text source, loads it through the presenter and passes the user's
 * changes back. InitViews has to run before InitData, which fills the controls, takes the snapshot
 * that Cancel restores and sets initialised_ last. Font, outline, scroll and opacity changes go to
 * the presenter at once and are followed by its Update, while the text, the path, the switch and
 * the name stay in their controls until SaveSetupChange. The two colours and the chosen face live
 * in members, because the face list is emptied while a name is typed.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/text_property_view.h"

#include <algorithm>

#include "base/files/file_path.h"
#include "base/strings/string_number_conversions.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/font_families.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_text_property_presenter_impl.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/image_util/source_file_kinds.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_checkbox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_textfield_view.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_views.h"
#include "orvelle/orvelle/ui/shell_dialogs/select_file_dialog.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/controls/textfield/textfield.h"

namespace {

using views::GridLayout;

// The position is the style value passed to the presenter: bit 0 is bold and bit 1 is italic, so 3
// is both. Reordering the entries would change what a selection saves.
constexpr int kStyleTexts[] = {IDS_TEXT_PROPERTY_STYLE_REGULAR, IDS_TEXT_PROPERTY_STYLE_BOLD,
                               IDS_TEXT_PROPERTY_STYLE_ITALIC, IDS_TEXT_PROPERTY_STYLE_BOLD_ITALIC};
constexpr int kColorButtonWidth = 50;
constexpr int kTextEditHeight = 105;

// A sample width is two characters of the sample text, so that the face
// box holds a family name of about sixteen.
int SampleWidths(int count) {
  // Multiplying before halving keeps the odd half: a count of 5 at a width of 15 gives 75 / 2 =
  // 37, where 5 * (15 / 2) would give 35.
  return count * GetSampleTextWidth(kFontPrimary) / 2;
}

int LeadingInteger(const base::string16& text) {
  int value = 0;
  // The success flag is dropped on purpose, since StringToInt still stores the digits it read
  // before failing: "12abc" gives 12, while "abc" and an empty text give 0.
  base::StringToInt(text, &value);
  return value;
}

}  // namespace

SourcePropertyContentView* CreateTextPropertyView(obs_proxy::SceneItem* item) {
  return new TextPropertyView(item);
}

// Only the presenter exists after construction. The control pointers are null and sliders_ is
// empty until InitViews, so the slider accessors, which index sliders_, must not be called before
// it.
TextPropertyView::TextPropertyView(obs_proxy::SceneItem* item)
    : presenter_(std::make_unique<SourceTextPropertyPresenterImpl>(item)) {}

// Defined here because the header only forward-declares the presenter, and unique_ptr needs the
// complete type to delete it.
TextPropertyView::~TextPropertyView() = default;

// Answers null for a slider that is not one of the four rows, and for any slider before InitViews
// has filled sliders_.
OrvelleLabel* TextPropertyView::value_label(const views::Slider* slider) const {
  const property_form::SliderRow* row = property_form::FindSliderRow(sliders_, slider);
  return row ? row->label : nullptr;
}

// Creates the controls first and lays them out afterwards, in the order they appear on the form.
// Nothing is read from the item here; that is left to InitData.
void TextPropertyView::InitViews() {
  using property_form::CreateRowLabel;
  name_edit_ = new KessamoNativeEditView;
  text_edit_ = new KessamoNativeEditView;
  text_edit_->SetMultiline(true, false, true);
  // Multiline mode and key capture are the two settings that tell this box from the name box. Here
  // Enter breaks the line, while in the name box it presses OK.
  text_edit_->SetKeyCapture(true);
  read_file_box_ = new KessamoCheckbox(GetLocalizedString(IDS_TEXT_PROPERTY_READ_FILE));
  browse_button_ = new KessamoFunctionLabelButton(this, GetLocalizedString(IDS_TEXT_PROPERTY_BROWSE), kStyleFunction);
  path_field_ = new KessamoTextfieldView(nullptr);
  // Face and size accept typed text, which is why ContentsChanged and OnEditFocusLost deal with
  // those two. Style is a plain list whose index is the value.
  face_box_ = new KessamoCombobox(true);
  size_box_ = new KessamoCombobox(true);
  size_box_->SetEditFlags(OrvelleComboboxEx::kEditNumberOnly);
  style_box_ = new KessamoCombobox(false);
  for (KessamoCombobox* box : {face_box_, size_box_, style_box_})
    box->set_delegate(this);
  color_button_ = new KessamoFunctionLabelButton(this, base::string16(), kStyleFunction);
  outline_box_ = new KessamoCheckbox(GetLocalizedString(IDS_TEXT_PROPERTY_OUTLINE_ON));
  outline_color_button_ = new KessamoFunctionLabelButton(this, base::string16(), kStyleFunction);
  for (KessamoCheckbox* box : {read_file_box_, outline_box_})
    box->set_listener(this);
  // The order is fixed: the accessors in the header take sliders_[0] to sliders_[3], and
  // slider_labels below follows the same order. A slider's own value is a ratio from 0 to 1, and
  // min and max are what its ends stand for. The initial text is the one for ratio 0, hence "1"
  // for the outline.
  const struct {
    const char16_t* initial;
    int min;
    int max;
    Group group;
  } slider_rows[] = {{u"1", 1, 20, kOutline}, {u"0", 0, 300, kScrollX}, {u"0", 0, 300, kScrollY},
                     {u"0", 0, 100, kOpacity}};
  for (const auto& row : slider_rows) {
    sliders_.push_back({new KessamoSlider(this, views::Slider::HORIZONTAL, 0),
                        property_form::CreateValueLabel(row.initial), row.min, row.max, row.group});
  }
  // One key press moves 0.05 * 19 = 0.95 of a unit on the range 1 to 20, so about one outline
  // size.
  outline_size_slider()->set_keyboard_increment(0.05f);

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  // StartRow picks a column set by its number: 0 is a label with its field, 1 a single indented
  // column for the text box, 2 the file switch with the path row beside it.
  property_form::AddFormColumnSet(layout, 0, label_column_width_, true);
  views::ColumnSet* indented = layout->AddColumnSet(1);
  indented->AddPaddingColumn(0, indent_width_);
  indented->AddColumn(GridLayout::FILL, GridLayout::FILL, 1, GridLayout::USE_PREF, 0, 0);
  indented->AddPaddingColumn(0, 21);
  views::ColumnSet* file = layout->AddColumnSet(2);
  file->AddPaddingColumn(0, indent_width_);
  file->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  file->AddPaddingColumn(0, 12);
  file->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1, GridLayout::USE_PREF, 0, 0);
  file->AddPaddingColumn(0, 21);

  layout->AddPaddingRow(0, 24);
  layout->StartRow(0, 0);
  layout->AddView(CreateRowLabel(IDS_PROPERTY_NAME));
  layout->AddView(name_edit_);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 1);
  // The width of 0 leaves the width to the filling column; the height is fixed, so a long text
  // does not make the form grow.
  layout->AddView(text_edit_, 1, 1, GridLayout::FILL, GridLayout::FILL, 0, kTextEditHeight);
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 2);
  layout->AddView(read_file_box_);
  layout->AddView(property_form::CreateControlRow({{browse_button_, 0}, {path_field_, SampleWidths(10)}}));
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  layout->AddView(CreateRowLabel(IDS_TEXT_PROPERTY_FONT));
  layout->AddView(property_form::CreateControlRow({{face_box_, SampleWidths(8)},
                                    {size_box_, SampleWidths(5)},
                                    {style_box_, SampleWidths(8)},
                                    {color_button_, kColorButtonWidth}}));
  layout->AddPaddingRow(0, 12);
  layout->StartRow(0, 0);
  layout->AddView(CreateRowLabel(IDS_TEXT_PROPERTY_OUTLINE));
  layout->AddView(
      property_form::CreateControlRow({{outline_box_, 0}, {outline_color_button_, kColorButtonWidth}}));
  // Needs one entry for each slider, in the order of slider_rows. 0 stands for a blank label,
  // which still takes up the label column, so that the outline size lines up under the outline
  // row.
  const int slider_labels[] = {0, IDS_TEXT_PROPERTY_SCROLL_X, IDS_TEXT_PROPERTY_SCROLL_Y,
                               IDS_TEXT_PROPERTY_OPACITY};
  for (size_t i = 0; i < sliders_.size(); ++i) {
    layout->AddPaddingRow(0, 12);
    layout->StartRow(0, 0);
    layout->AddView(slider_labels[i] ? CreateRowLabel(slider_labels[i]) : new OrvelleLabel(base::string16()));
    layout->AddView(property_form::CreateSliderRow(sliders_[i].slider, sliders_[i].label, u"100"));
  }
}

// Meant to run once: FillFontBoxes appends the sizes and styles without clearing, so a second run
// would list them twice.
void TextPropertyView::InitData() {
  name_edit_->SetText(presenter_->GetSourceName());
  text_edit_->SetText(presenter_->GetText());
  read_file_box_->SetChecked(presenter_->GetReadFromFile());
  path_field_->textfield()->SetText(presenter_->GetFilePath());
  text_color_ = presenter_->GetColor();
  outline_box_->SetChecked(presenter_->GetOutline());
  outline_color_ = presenter_->GetOutlineColor();
  // Moving a slider here calls SliderValueChanged while initialised_ is still false, which updates
  // the value label and writes nothing to the source.
  outline_size_slider()->SetValue(presenter_->GetOutlineSize());
  scroll_x_slider()->SetValue(presenter_->GetScrollSpeedX());
  scroll_y_slider()->SetValue(presenter_->GetScrollSpeedY());
  opacity_slider()->SetValue(presenter_->GetOpacity());
  FillFontBoxes();
  // Has to follow the loading of the check boxes and colours, from which it derives what is
  // enabled and how the buttons are painted.
  UpdateControlStates();
  // Taken before the user can change anything, so that Cancel returns to the state the window was
  // opened on.
  presenter_->Snapshot();
  initialised_ = true;
}

bool TextPropertyView::CheckSetupValid() {
  // The name is the one field checked before OK; the others go to the presenter as they stand.
  return CheckSourceName(*presenter_, name_edit_->GetText());
}

bool TextPropertyView::SaveSetupChange() {
  // Before InitData the controls do not hold the item's values, and saving them would overwrite
  // its text and path.
  if (!initialised_)
    return false;
  presenter_->SetText(text_edit_->GetText());
  presenter_->SetReadFromFile(read_file_box_->checked());
  presenter_->SetFilePath(path_field_->textfield()->text());
  presenter_->Update();
  // The name goes last and decides the result; the text, path and switch have already been written
  // by then.
  return SaveSourceName(presenter_.get(), name_edit_->GetText());
}

bool TextPropertyView::CancelSetupChange() {
  // Undoes the live changes. The text, path, switch and name need no undoing, since they are not
  // written before OK.
  presenter_->Restore();
  return true;
}

gfx::ImageSkia TextPropertyView::GetCaptionImage() {
  return property_form::CaptionImage(IDR_PROPERTY_CAPTION_TEXT);
}

base::string16 TextPropertyView::GetCaptionText() {
  return GetLocalizedString(IDS_TEXT_PROPERTY_TITLE);
}

// Takes an int because slider rows carry their group as a tag. kNone returns before Update; the
// other groups end in one Update after their setters.
void TextPropertyView::ApplyChange(int group) {
  switch (group) {
    case kNone:
      return;
    case kFont:
      ApplyFont();
      break;
    case kOutline:
      ApplyOutline();
      break;
    case kScrollX:
      presenter_->SetScrollSpeedX(scroll_x_slider()->value());
      break;
    case kScrollY:
      presenter_->SetScrollSpeedY(scroll_y_slider()->value());
      break;
    case kOpacity:
      presenter_->SetOpacity(opacity_slider()->value());
      break;
    default:
      break;
  }
  presenter_->Update();
}

// Writes all four font settings whichever one changed. The boxes must therefore show the stored
// values, even a face or size missing from the lists, or changing the colour would replace the
// face.
void TextPropertyView::ApplyFont() {
  presenter_->SetFontFace(face_box_->GetItemText(face_box_->selected_index()));
  presenter_->SetFontSize(size_box_->GetItemText(size_box_->selected_index()));
  presenter_->SetFontStyle(style_box_->selected_index());
  presenter_->SetColor(text_color_);
}

void TextPropertyView::ApplyOutline() {
  presenter_->SetOutline(outline_box_->checked());
  presenter_->SetOutlineColor(outline_color_);
  // A stored size of 0 loads as ratio -1/19, which the slider holds as 0, so the first outline
  // change saves size 1.
  presenter_->SetOutlineSize(outline_size_slider()->value());
}

// Derives the enabled states and button colours from the check boxes and members without touching
// the source. Text box and path row are never enabled together.
void TextPropertyView::UpdateControlStates() {
  const bool from_file = read_file_box_->checked();
  text_edit_->SetEnabled(!from_file);
  path_field_->SetEnabled(from_file);
  browse_button_->SetEnabled(from_file);
  const bool outline = outline_box_->checked();
  outline_color_button_->SetEnabled(outline);
  outline_size_slider()->SetEnabled(outline);
  color_button_->SetBackgroundColor(text_color_);
  outline_color_button_->SetBackgroundColor(outline_color_);
}

void TextPropertyView::FillFontBoxes() {
  const base::string16 face = presenter_->GetFontFace();
  // An item without a face draws with the source's default one, which the
  // box names.
  chosen_face_ = face.empty() ? MatchFontFamily(face) : face;
  FillFaceBox();

  // The localized text is a list in which "#" ends an entry, so the last size needs one too:
  // "8#10#12" adds 8 and 10 but not 12.
  presenter_->AddFontSizes(GetLocalizedString(IDS_TEXT_PROPERTY_FONT_SIZES));
  for (const base::string16& size : presenter_->GetFontSizes())
    size_box_->AddItem(size, std::string());
  SelectSize(presenter_->GetFontSize());

  for (int text_id : kStyleTexts)
    style_box_->AddItem(GetLocalizedString(text_id), std::string());
  style_box_->SetSelectedIndex(presenter_->GetFontStyle());
}

void TextPropertyView::FillFaceBox() {
  // The box may hold just the matches of a typed name, or the full list from an earlier fill.
  face_box_->ClearItems();
  for (const base::string16& family : presenter_->GetFontFamilies())
    face_box_->AddItem(family, std::string());
  int index = face_box_->FindItem(chosen_face_, 0);
  if (index < 0 && !chosen_face_.empty())
    index = face_box_->AddItem(chosen_face_, std::string());
  // Falls back to the first family when there is neither a stored face nor a match for the default
  // one.
  face_box_->SetSelectedIndex(index < 0 ? 0 : index);
  UpdateFaceTooltip();
}

void TextPropertyView::UpdateFaceTooltip() {
  const base::string16 face = face_box_->GetItemText(face_box_->selected_index());
  const std::vector<base::string16>& families = presenter_->GetFontFamilies();
  // Installed means listed by the presenter. A generic name such as "Sans" is drawn by some family
  // but is not in the list, so it gets the tooltip.
  if (face.empty() || std::find(families.begin(), families.end(), face) != families.end()) {
    face_box_->SetTooltipText(base::string16());
    return;
  }
  base::string16 text = GetLocalizedString(IDS_TEXT_PROPERTY_FACE_MISSING);
  // Each round replaces the first "%s" still left, so the missing face fills the first and the
  // family that draws it the second. Translations have to keep that order.
  for (const base::string16& name : {face, MatchFontFamily(face)}) {
    const size_t at = text.find(u"%s");
    if (at != base::string16::npos)
      text.replace(at, 2, name);
  }
  face_box_->SetTooltipText(text);
}

void TextPropertyView::SelectSize(const base::string16& text) {
  int index = size_box_->FindItem(text, 0);
  if (index < 0)
    index = size_box_->AddItem(text, std::string());
  size_box_->SetSelectedIndex(index);
}

// Appends to the box, so the caller clears it first. An empty keyword lists all families.
void TextPropertyView::ShowFontFamilyMatches(const base::string16& keyword) {
  const std::vector<base::string16> names =
      keyword.empty() ? presenter_->GetFontFamilies() : presenter_->SearchFontFamilies(keyword);
  for (const base::string16& name : names)
    face_box_->AddItem(name, std::string());
  face_box_->DoDropDown();
}

// Leaves the colour as it was when the picker is cancelled. A chosen one is made opaque:
// 0x0000FF00 becomes 0xFF00FF00.
void TextPropertyView::PickColor(KessamoLabelButton* button, uint32_t* colour) {
  std::unique_ptr<SelectFileDialog> dialog = SelectFileDialog::Create(button);
  dialog->set_color(*colour);
  // The picker answers false when a colour was chosen.
  if (!dialog->ChooseColor(button))
    *colour = dialog->color() | 0xFF000000;
}

void TextPropertyView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == read_file_box_) {
    // Just switches which controls are enabled; the source learns of the switch on OK.
    UpdateControlStates();
  } else if (sender == browse_button_) {
    std::unique_ptr<SelectFileDialog> dialog = SelectFileDialog::Create(browse_button_);
    dialog->SetInitialPath(base::FilePath(base::UTF16ToUTF8(path_field_->textfield()->text())));
    property_form::SetFileFilter(dialog.get(), IDS_FILE_FILTER_TEXTS, orvelle::GetTextFileExtensions());
    if (dialog->RunDialog(SelectFileDialog::SELECT_OPEN_FILE))
      path_field_->textfield()->SetText(base::UTF8ToUTF16(dialog->GetSelectedPath().value()));
  } else if (sender == color_button_ || sender == outline_color_button_) {
    const bool text = sender == color_button_;
    PickColor(static_cast<KessamoLabelButton*>(sender), text ? &text_color_ : &outline_color_);
    // Repaints the button, whose background is the only place the new colour shows.
    UpdateControlStates();
    ApplyChange(text ? kFont : kOutline);
  } else if (sender == outline_box_) {
    UpdateControlStates();
    ApplyChange(kOutline);
  }
}

void TextPropertyView::SliderValueChanged(views::Slider* sender, float value, float old_value,
                                          views::SliderChangeReason reason) {
  // Once the data is loaded, moves made by code are ignored. While InitData runs they pass,
  // because the value labels depend on them.
  if (initialised_ && reason != views::VALUE_CHANGED_BY_USER)
    return;
  const property_form::SliderRow* row = property_form::FindSliderRow(sliders_, sender);
  if (!row) {
    ApplyChange(kNone);
    return;
  }
  property_form::ShowSliderValue(*row, value);
  // The positions InitData sets are the item's own values: writing them
  // back would change the source by merely opening the window (a stored
  // size outside the slider's range would be clamped).
  if (initialised_)
    ApplyChange(row->tag);
}

void TextPropertyView::OnSelectedIndexChanged(OrvelleComboboxEx* sender) {
  if (sender == face_box_) {
    // Remembered at once, because leaving the box refills the list and selects chosen_face_ again.
    chosen_face_ = face_box_->GetItemText(face_box_->selected_index());
    UpdateFaceTooltip();
  }
  ApplyFont();
  presenter_->Update();
}

base::string16 TextPropertyView::GetTextForEdit(OrvelleComboboxEx* sender, const base::string16& label_text) {
  // Keeps the face shown before typing empties the list, after which the selection can no longer
  // tell it. The text itself is passed on unchanged.
  if (sender == face_box_)
    chosen_face_ = label_text;
  return label_text;
}

void TextPropertyView::ContentsChanged(OrvelleComboboxEx* sender, const base::string16& text) {
  // Only typing may narrow the face list; text that changes while the edit lacks the focus leaves
  // the list whole.
  if (sender != face_box_ || !face_box_->IsEditFocused())
    return;
  face_box_->ClearItems();
  ShowFontFamilyMatches(text);
}

void TextPropertyView::OnEditFocusLost(OrvelleComboboxEx* sender, const base::string16& text, int reason) {
  if (sender == size_box_) {
    // A size of 0 or a text without leading digits is not selected, so ApplyFont writes the size
    // already in force. Which key ended the edit makes no difference.
    if (LeadingInteger(text) > 0)
      SelectSize(text);
    ApplyFont();
    presenter_->Update();
  } else if (sender == face_box_) {
    // Text typed without choosing a row is dropped: the full list returns with the chosen face
    // selected, and nothing is written.
    FillFaceBox();
  }
}

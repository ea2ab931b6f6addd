/*
 * Shows the popup that mutes a room's chat and lifts the mute again. BannedView holds three faces,
 * loading, begin and end, of which Show makes one visible, and the presenter's answers decide
 * which. A press on a switch travels from BannedBeginView or BannedEndView through its delegate,
 * BannedView, to the presenter; the face changes when OnSetRoomBanned reports back, not on the
 * press. While a timed mute runs, countdown_ updates the remaining time and asks the presenter for
 * the room's state again at zero.
 */
#include "orvelle/orvelle/ui/tabarea/danmaku/banned_view.h"

#include <algorithm>

#include "base/logging.h"
#include "base/strings/string_number_conversions.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/kessamo/danmaku_history/danmaku_tab_rules.h"
#include "orvelle/orvelle/kessamo/tabarea/tabarea_host.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_combobox.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_slider.h"
#include "orvelle/orvelle/ui/tabarea/tabarea_toast_view.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/views/layout/grid_layout.h"

namespace {

constexpr SkColor kRemainingColor = 0xFF0EBEFF;
constexpr int kToastFailure = 1;

struct Item {
  const char16_t* text;
  int64_t value;
};
// The value of a range: 0 mutes everyone, while another value mutes by user level and enables the
// slider.
constexpr Item kRanges[] = {{u"全员", 0}, {u"用户等级", 1}};
// Values are minutes; 0 stands for the whole live session and is not a length of zero.
constexpr Item kDurations[] = {{u"3分钟", 3}, {u"10分钟", 10}, {u"30分钟", 30}, {u"本场直播", 0}};

OrvelleLabel* NormalLabel(const base::string16& text, views::Label::Alignment alignment) {
  auto* label = new OrvelleLabel(text);
  ApplyLabelStyleNormal(label);
  label->SetHorizontalAlignment(alignment);
  return label;
}

KessamoCombobox* MakeBox(OrvelleComboboxExDelegate* delegate, const Item* items, size_t count) {
  auto* box = new KessamoCombobox(false);
  box->set_delegate(delegate);
  for (size_t i = 0; i < count; ++i)
    box->AddItem(items[i].text, items[i].value);
  box->SetDefaultWidthInChars(8, GetLocalizedString(IDS_SAMPLE_TEXT));
  box->SetSelectedIndex(0);
  return box;
}

// Without a selected item this gives 0, which reads as everyone for a range and as the whole
// session for a duration.
int64_t SelectedValue(KessamoCombobox* box) {
  const OrvelleComboboxItem* item = box->GetItem(box->selected_index());
  return item ? item->value : 0;
}

OrvelleImageButton* MakeSwitch(views::ButtonListener* listener, int image) {
  auto* button = new OrvelleImageButton(listener);
  button->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(image));
  return button;
}

}  // namespace

// BannedBeginView -----------------------------------------------------------

BannedBeginView::BannedBeginView(BannedBeginViewDelegate* delegate) : delegate_(delegate) {
  DCHECK(delegate_ != nullptr);
}

BannedBeginView::~BannedBeginView() = default;

// The controls are built when the view itself is added to a hierarchy, and once, because switch_
// is set from then on.
void BannedBeginView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  if (details.is_add && details.child == this && !switch_)
    Build();
}

void BannedBeginView::Build() {
  using views::GridLayout;
  switch_ = MakeSwitch(this, IDR_ROOM_MUTE_SWITCH_OFF);
  range_box_ = MakeBox(this, kRanges, std::size(kRanges));
  duration_box_ = MakeBox(this, kDurations, std::size(kDurations));

  auto* level_container = new views::View;
  auto* level_layout = new GridLayout(level_container);
  level_container->SetLayoutManager(level_layout);
  views::ColumnSet* level_columns = level_layout->AddColumnSet(0);
  level_columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 1.0f, GridLayout::USE_PREF, 0, 0);
  level_columns->AddPaddingColumn(0, 12);
  // A fixed width keeps the slider from changing size when the number beside it gets more digits.
  level_columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::FIXED,
                           2 * GetSampleTextWidth(kFontPrimary), 0);
  // The slider tells its listener of its first value, which shows in the
  // label: the label comes first.
  level_value_ = NormalLabel(u"1", views::Label::ALIGN_LEFT);
  slider_ = new KessamoSlider(this, views::Slider::HORIZONTAL, OrvelleSlider::kAlignCenter);
  slider_->set_keyboard_increment(danmaku_tab::kMinMuteSliderValue);
  slider_->set_wheel_step(danmaku_tab::kMinMuteSliderValue);
  slider_->SetValue(danmaku_tab::kMinMuteSliderValue);
  // Matches the initial range, everyone, for which a level has no use.
  slider_->SetEnabled(false);
  level_layout->StartRow(0, 0);
  level_layout->AddView(slider_);
  level_layout->AddView(level_value_);

  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  // Set 0 lays out a caption and its control in a row; set 1 gives the notice a column of its own,
  // so its width does not stretch the captions.
  views::ColumnSet* rows = layout->AddColumnSet(0);
  rows->AddPaddingColumn(0, 21);
  rows->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  rows->AddPaddingColumn(0, 12);
  rows->AddColumn(GridLayout::LEADING, GridLayout::CENTER, 1.0f, GridLayout::USE_PREF, 0, 0);
  rows->AddPaddingColumn(0, 21);
  views::ColumnSet* notice = layout->AddColumnSet(1);
  notice->AddPaddingColumn(0, 21);
  notice->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  notice->AddPaddingColumn(1.0f, 0);
  const views::Label::Alignment right = views::Label::ALIGN_RIGHT;
  layout->AddPaddingRow(0, 21);
  layout->StartRow(0, 0);
  layout->AddView(NormalLabel(GetLocalizedString(IDS_ROOM_MUTE_START), right));
  layout->AddView(switch_);
  layout->AddPaddingRow(0, 21);
  layout->StartRow(0, 0);
  layout->AddView(NormalLabel(u"范围", right));
  layout->AddView(range_box_);
  layout->AddPaddingRow(0, 21);
  layout->StartRow(0, 0);
  layout->AddView(NormalLabel(u"屏蔽等级", views::Label::ALIGN_LEFT));
  layout->AddView(level_container, 1, 1, GridLayout::FILL, GridLayout::CENTER);
  layout->AddPaddingRow(0, 21);
  layout->StartRow(0, 0);
  layout->AddView(NormalLabel(GetLocalizedString(IDS_ROOM_MUTE_DURATION), right));
  layout->AddView(duration_box_);
  layout->AddPaddingRow(0, 21);
  layout->StartRow(0, 1);
  layout->AddView(new KessamoLabel(GetLocalizedString(IDS_ROOM_MUTE_NOTICE)));
  layout->AddPaddingRow(0, 24);
}

// The duration returns to 3 minutes while the range and level keep their last choice. Before Build
// there is no box and nothing to do.
void BannedBeginView::Reset() {
  if (duration_box_)
    duration_box_->SetSelectedIndex(0);
}

void BannedBeginView::OnSelectedIndexChanged(OrvelleComboboxEx* sender) {
  // range_box_ is still null while MakeBox selects its first item, so a call from there does not
  // reach the slider, which is not made yet.
  if (sender == range_box_)
    slider_->SetEnabled(SelectedValue(range_box_) != 0);
}

void BannedBeginView::SliderValueChanged(views::Slider* sender, float value, float old_value,
                                         views::SliderChangeReason reason) {
  // A value below the minimum is put back to it, and the label is left to the call that SetValue
  // triggers with the corrected value.
  if (value < danmaku_tab::kMinMuteSliderValue) {
    slider_->SetValue(danmaku_tab::kMinMuteSliderValue);
    return;
  }
  level_value_->SetText(base::IntToString16(danmaku_tab::MuteLevelForSlider(value)));
}

void BannedBeginView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender != switch_)
    return;
  if (!tabarea::GetTabAreaHost()->IsStreaming()) {
    ShowTabAreaToast(kToastFailure, GetLocalizedString(IDS_ROOM_MUTE_NOT_LIVE));
    return;
  }
  // Everyone for 3 minutes becomes 3, "member", 1. By level for 10 minutes it is 10, "level" and
  // the number shown in level_value_, which is read back from the label's text and falls to 1 if
  // it does not parse.
  int level = 1;
  std::string type = "member";
  if (SelectedValue(range_box_) != 0) {
    type = "level";
    if (!base::StringToInt(base::UTF16ToUTF8(level_value_->text()), &level))
      level = 1;
  }
  delegate_->OnBeginBanned(static_cast<int>(SelectedValue(duration_box_)), type, level);
}

// BannedEndView -------------------------------------------------------------

BannedEndView::BannedEndView(BannedEndViewDelegate* delegate) : delegate_(delegate) {
  DCHECK(delegate_ != nullptr);
  using views::GridLayout;
  // Built in the constructor, unlike BannedBeginView, so SetText has a label to write to from the
  // start.
  switch_ = MakeSwitch(this, IDR_ROOM_MUTE_SWITCH_ON);
  remaining_ = new OrvelleLabel;
  ApplyLabelStyleNormal(remaining_);
  remaining_->SetTextColor(kRemainingColor);
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* top = layout->AddColumnSet(0);
  top->AddPaddingColumn(0, 21);
  top->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  top->AddPaddingColumn(0, 12);
  top->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  top->AddPaddingColumn(1.0f, 0);
  views::ColumnSet* notice = layout->AddColumnSet(1);
  notice->AddPaddingColumn(0, 21);
  notice->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  notice->AddPaddingColumn(1.0f, 0);
  // This stretching row and the one near the end share the spare height, which centres the content
  // above the fixed 24 at the bottom.
  layout->AddPaddingRow(1.0f, 0);
  layout->StartRow(0, 0);
  layout->AddView(switch_);
  layout->AddView(remaining_);
  layout->AddPaddingRow(0, 21);
  layout->StartRow(0, 1);
  layout->AddView(new KessamoLabel(GetLocalizedString(IDS_ROOM_MUTE_END_NOTICE)));
  layout->AddPaddingRow(1.0f, 0);
  layout->AddPaddingRow(0, 24);
}

BannedEndView::~BannedEndView() = default;

void BannedEndView::SetText(const base::string16& text) {
  VLOG(1) << "Room mute popup shows \"" << base::UTF16ToUTF8(text) << "\"";
  remaining_->SetText(text);
  // The label's column follows its preferred width, which changes with the text.
  InvalidateLayout();
}

void BannedEndView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  if (sender == switch_)
    delegate_->OnEndBanned();
}

// BannedView ----------------------------------------------------------------

BannedView::BannedView(std::unique_ptr<BannedPresenterImpl> presenter) : presenter_(std::move(presenter)) {}

BannedView::~BannedView() = default;

void BannedView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  if (!details.is_add || details.child != this || loading_view_)
    return;
  using views::GridLayout;
  // A presenter passed to the constructor is kept; otherwise one is made here that reports to this
  // view.
  if (!presenter_)
    presenter_ = std::make_unique<BannedPresenterImpl>(this, tabarea::GetTabAreaHost()->GetSecretCore());
  loading_view_ = new views::View;
  auto* loading_layout = new GridLayout(loading_view_);
  loading_view_->SetLayoutManager(loading_layout);
  views::ColumnSet* columns = loading_layout->AddColumnSet(0);
  columns->AddPaddingColumn(1.0f, 0);
  columns->AddColumn(GridLayout::FILL, GridLayout::FILL, 0, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(1.0f, 0);
  loading_label_ = NormalLabel(GetLocalizedString(IDS_ROOM_MUTE_LOADING), views::Label::ALIGN_CENTER);
  loading_layout->AddPaddingRow(1.0f, 0);
  loading_layout->StartRow(0, 0);
  loading_layout->AddView(loading_label_);
  loading_layout->AddPaddingRow(0, 24);
  loading_layout->AddPaddingRow(1.0f, 0);
  AddChildView(loading_view_);
  begin_view_ = new BannedBeginView(this);
  AddChildView(begin_view_);
  begin_view_->SetVisible(false);
  end_view_ = new BannedEndView(this);
  AddChildView(end_view_);
  end_view_->SetVisible(false);
  // Last, because an answer goes through Show, which uses the three faces.
  presenter_->GetRoomBanned();
}

gfx::Size BannedView::GetPreferredSize() {
  // The popup takes the taller of the loading and begin faces, for example 300 for heights of 60
  // and 300; before the faces exist it is 0.
  const int height = std::max(loading_view_ ? loading_view_->GetPreferredSize().height() : 0,
                              begin_view_ ? begin_view_->GetPreferredSize().height() : 0);
  return gfx::Size(kTabAreaWidth, height);
}

int BannedView::GetHeightForWidth(int width) {
  return GetPreferredSize().height();
}

// The faces share one rectangle at the bottom, as high as the begin face prefers, so switching
// between them needs no new position. In a view 400 high with a begin face of 300 they start at y
// = 100.
void BannedView::Layout() {
  const int height = begin_view_ ? begin_view_->GetPreferredSize().height() : 0;
  const gfx::Rect bounds(0, this->height() - height, width(), height);
  for (views::View* face : {loading_view_, static_cast<views::View*>(begin_view_), static_cast<views::View*>(end_view_)}) {
    if (face)
      face->SetBoundsRect(bounds);
  }
}

void BannedView::Show(views::View* face) {
  // Leaving the end face must end its ticking. A caller that wants a countdown has to start it
  // after Show, as ShowRemaining does.
  countdown_.Stop();
  loading_view_->SetVisible(face == loading_view_);
  begin_view_->SetVisible(face == begin_view_);
  end_view_->SetVisible(face == end_view_);
  InvalidateLayout();
  Layout();
  SchedulePaint();
}

void BannedView::OnGetRoomBanned(bool ok, int code, int seconds) {
  // On failure the loading face doubles as the error message.
  if (!ok || code != 0) {
    loading_label_->SetText(GetLocalizedString(IDS_ROOM_MUTE_LOAD_FAILED));
    return Show(loading_view_);
  }
  // Zero seconds means the room is not muted; other values go to the end face, with a negative one
  // for a mute without a countdown.
  if (seconds == 0)
    return Show(begin_view_);
  ShowRemaining(seconds);
}

void BannedView::OnSetRoomBanned(bool begin, bool success) {
  // A failed request leaves the current face and a running countdown as they are.
  if (!success) {
    ShowTabAreaToast(kToastFailure, GetLocalizedString(IDS_ROOM_MUTE_FAILED));
    return;
  }
  if (!begin) {
    begin_view_->Reset();
    return Show(begin_view_);
  }
  // The answer carries no duration, so the one remembered by OnBeginBanned is used: 10 minutes
  // give 600 seconds, and 0, the whole session, gives -1.
  ShowRemaining(last_minute_ ? last_minute_ * 60 : -1);
}

void BannedView::ShowRemaining(int seconds) {
  remaining_seconds_ = seconds;
  end_view_->SetText(danmaku_tab::MuteRemainingText(seconds, GetLocalizedString(IDS_ROOM_MUTE_REMAINING),
                                                    GetLocalizedString(IDS_ROOM_MUTE_WHOLE_LIVE)));
  Show(end_view_);
  // At -1 there is no end to count to, so the text stays as it is until the next answer.
  if (seconds > 0) {
    countdown_.Start(FROM_HERE, base::TimeDelta::FromSeconds(1), this, &BannedView::CountDown);
  }
}

void BannedView::CountDown() {
  // From 3 the ticks show 2 and 1; the third reaches 0 and ends the countdown.
  if (--remaining_seconds_ > 0) {
    end_view_->SetText(danmaku_tab::MuteRemainingText(remaining_seconds_, GetLocalizedString(IDS_ROOM_MUTE_REMAINING),
                                                      GetLocalizedString(IDS_ROOM_MUTE_WHOLE_LIVE)));
    return;
  }
  // The site ends the mute; it says which face the room has now.
  countdown_.Stop();
  presenter_->GetRoomBanned();
}

void BannedView::OnBeginBanned(int minute, const std::string& type, int level) {
  last_minute_ = minute;
  presenter_->SetRoomBanned(true, minute, type, level);
}

void BannedView::OnEndBanned() {
  presenter_->SetRoomBanned(false, 0, "off", 1);
}

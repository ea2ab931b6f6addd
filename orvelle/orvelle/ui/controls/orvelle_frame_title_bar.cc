/*
 * Builds a window's title bar from an icon, a title and up to three buttons, and turns presses on
 * the buttons into window actions. The base class tracks the active state and tells caption from
 * controls in hit tests; the standard bar adds the views and their layout. One flag value ties a
 * button together: it selects the button at construction, is its key in buttons_ and its tag, and
 * comes back in ButtonPressed, where the delegate is asked before the window acts.
 */
#include "orvelle/orvelle/ui/controls/orvelle_frame_title_bar.h"

#include <algorithm>
#include <vector>

#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/native_theme/native_theme.h"
#include "ui/views/controls/button/image_button.h"
#include "ui/views/controls/image_view.h"
#include "ui/views/layout/grid_layout.h"
#include "ui/views/widget/widget.h"
#include "ui/views/window/hit_test.h"

namespace {

constexpr int kGap = 5;
constexpr int kTitleColorId = 3;

// Images (normal, hot, pressed) and tooltip of each title-bar button.
struct ButtonLook {
  // The button's bit in the constructor's flags, also used as its tag and map key.
  int flag;
  int normal;
  int hot;
  int pressed;
  int tooltip;
};

constexpr ButtonLook kMinimizeLook = {OrvelleFrameTitleBar::kMinimizeButton,
                                      IDR_TITLEBAR_MINIMIZE, IDR_TITLEBAR_MINIMIZE_HOVER,
                                      IDR_TITLEBAR_MINIMIZE_HOVER, IDS_TITLEBAR_MINIMIZE};
constexpr ButtonLook kMaximizeLook = {OrvelleFrameTitleBar::kMaximizeButton,
                                      IDR_TITLEBAR_MAXIMIZE, IDR_TITLEBAR_MAXIMIZE_HOVER,
                                      IDR_TITLEBAR_MAXIMIZE_HOVER, IDS_TITLEBAR_MAXIMIZE};
// Carries the maximise flag on purpose: maximise and restore are one button with two looks, so its
// tag and its entry in buttons_ stay the same when the look changes.
constexpr ButtonLook kRestoreLook = {OrvelleFrameTitleBar::kMaximizeButton, IDR_TITLEBAR_RESTORE,
                                     IDR_TITLEBAR_RESTORE_HOVER, IDR_TITLEBAR_RESTORE_HOVER,
                                     IDS_TITLEBAR_RESTORE};
constexpr ButtonLook kCloseLook = {OrvelleFrameTitleBar::kCloseButton, IDR_TITLEBAR_CLOSE,
                                   IDR_TITLEBAR_CLOSE_HOVER, IDR_TITLEBAR_CLOSE_HOVER,
                                   IDS_TITLEBAR_CLOSE};

void ApplyLook(views::ImageButton* button, const ButtonLook& look) {
  button->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(look.normal));
  button->SetImage(views::CustomButton::STATE_HOVERED, GetImageSkiaNamed(look.hot));
  button->SetImage(views::CustomButton::STATE_PRESSED, GetImageSkiaNamed(look.pressed));
  button->SetTooltipText(GetLocalizedString(look.tooltip));
}

}  // namespace

const char OrvelleFrameTitleBar::kViewClassName[] = "OrvelleFrameTitleBar";

// Repeated calls with the same state stop here. The hook takes the opposite sense:
// SetActive(false) on an active bar calls OnActiveChanged(true).
void OrvelleFrameTitleBar::SetActive(bool active) {
  if (active == active_)
    return;
  active_ = active;
  OnActiveChanged(!active);
}

// Tells the window what a point of the bar is. HTCAPTION makes it a place to drag the window by;
// HTNOWHERE leaves it to the child view there. The first visible child whose bounds hold the point
// decides, and later ones are not asked.
int OrvelleFrameTitleBar::NonClientHitTest(const gfx::Point& point) {
  for (int i = 0; i < child_count(); ++i) {
    View* child = child_at(i);
    if (!child->visible() || !child->bounds().Contains(point))
      continue;
    gfx::Point in_child = point;
    // HitTestRect expects the child's own coordinates: for a child at x = 100, a point at x = 110
    // becomes 10.
    ConvertPointToTarget(this, child, &in_child);
    return child->HitTestRect(gfx::Rect(in_child, gfx::Size(1, 1))) ? HTNOWHERE : HTCAPTION;
  }
  return HTCAPTION;
}

const char* OrvelleFrameTitleBar::GetClassName() const {
  return kViewClassName;
}

// OrvelleStandardTitleBar -----------------------------------------------------------

OrvelleStandardTitleBar::OrvelleStandardTitleBar(const gfx::ImageSkia& icon,
                                                 const base::string16& title, int flags) {
  icon_ = new views::ImageView;
  icon_->SetImage(icon);
  icon_->set_interactive(false);
  title_label_ = new OrvelleLabel(title, kFontPrimary);
  title_label_->SetTextColor(GetThemeColor(kTitleColorId));

  views::View* button_row = new views::View;
  views::GridLayout* row_layout = new views::GridLayout(button_row);
  button_row->SetLayoutManager(row_layout);
  views::ColumnSet* row_columns = row_layout->AddColumnSet(0);
  std::vector<views::ImageButton*> row;
  // This list fixes the order from left to right, whatever the flags are. A button whose bit is
  // missing gets neither a view nor a column, so no gap is left for it.
  for (const ButtonLook* look : {&kMinimizeLook, &kMaximizeLook, &kCloseLook}) {
    if (!(flags & look->flag))
      continue;
    views::ImageButton* button = new views::ImageButton(this);
    button->set_tag(look->flag);
    // The middle button starts with the maximise look; UpdateMaximizeButton corrects it once the
    // bar gets its bounds.
    ApplyLook(button, *look);
    buttons_[look->flag] = button;
    row.push_back(button);
    row_columns->AddColumn(views::GridLayout::FILL, views::GridLayout::CENTER, 0,
                           views::GridLayout::USE_PREF, 0, 0);
  }
  row_layout->StartRow(0, 0);
  // Added in a second pass, because the row can start only after the column set has its columns.
  // Views fill the columns in the order they are added.
  for (views::ImageButton* button : row)
    row_layout->AddView(button);

  views::GridLayout* layout = new views::GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddPaddingColumn(0, kGap);
  columns->AddColumn(views::GridLayout::FILL, views::GridLayout::CENTER, 0,
                     views::GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, kGap);
  columns->AddColumn(views::GridLayout::FILL, views::GridLayout::CENTER, 0,
                     views::GridLayout::USE_PREF, 0, 0);
  // The only column with a resize weight, so it takes all the spare width and pushes the buttons
  // to the right edge. With an icon 16 wide, a title of 100 and buttons of 60, the fixed part is 5
  // + 16 + 5 + 100 + 60 = 186, and a bar 400 wide leaves 214 here.
  columns->AddPaddingColumn(1.0f, 0);
  columns->AddColumn(views::GridLayout::FILL, views::GridLayout::CENTER, 0,
                     views::GridLayout::USE_PREF, 0, 0);
  layout->StartRow(0, 0);
  layout->AddView(icon_);
  layout->AddView(title_label_);
  layout->AddView(button_row);
}

// Null for a button that was not asked for in the flags. Uses find because operator[] would add an
// empty entry, and cannot be called in a const method.
views::ImageButton* OrvelleStandardTitleBar::GetButton(int flag) const {
  auto it = buttons_.find(flag);
  return it == buttons_.end() ? nullptr : it->second;
}

void OrvelleStandardTitleBar::UpdateMaximizeButton() {
  views::ImageButton* button = GetButton(kMaximizeButton);
  if (!button)
    return;
  const views::Widget* widget = GetWidget();
  // The && binds before the ?:, so a bar that is not in a window yet gets the maximise look.
  ApplyLook(button, widget && widget->IsMaximized() ? kRestoreLook : kMaximizeLook);
}

void OrvelleStandardTitleBar::SetTitle(const base::string16& title) {
  title_label_->SetText(title);
  // The title's column follows the label's preferred width, so a new text needs a new layout or it
  // would keep the old width.
  Layout();
}

void OrvelleStandardTitleBar::OnActiveChanged(bool inactive) {
  title_label_->SetTextColor(
      inactive ? ui::NativeTheme::instance()->GetSystemColor(
                     ui::NativeTheme::kColorId_LabelDisabledColor)
               : GetThemeColor(kTitleColorId));
}

gfx::Size OrvelleStandardTitleBar::GetPreferredSize() {
  gfx::Size size = View::GetPreferredSize();
  // A lower limit, not a fixed height: a taller icon or title still makes the bar grow.
  size.set_height(std::max(size.height(), kTitleBarHeight));
  return size;
}

bool OrvelleStandardTitleBar::OnMousePressed(const ui::MouseEvent& event) {
  // A press on the bar asks for the focus, which takes it from a control that had it. Returning
  // false leaves the press unhandled, so this view does not take the drag that may follow.
  RequestFocus();
  return false;
}

void OrvelleStandardTitleBar::OnBoundsChanged(const gfx::Rect& previous_bounds) {
  // Maximising and restoring resize the bar, so a change of bounds is the cue to look at the
  // window's state again.
  UpdateMaximizeButton();
}

void OrvelleStandardTitleBar::ButtonPressed(views::Button* sender, const ui::Event& event) {
  int flag = sender->tag();
  // The delegate comes first, and its false means that the window must not act. Without a delegate
  // the standard action runs.
  if (title_bar_delegate() && !title_bar_delegate()->OnTitleBarButtonPressed(flag))
    return;
  // Fetched after the delegate's call, which may have taken the bar out of its window.
  views::Widget* widget = GetWidget();
  if (!widget)
    return;
  switch (flag) {
    case kCloseButton:
      // Close, unlike CloseNow, destroys the window later, so the button that is still handling
      // this press outlives the call.
      widget->Close();
      break;
    case kMaximizeButton:
      // Asks the window for its state now and does not rely on the look the button has.
      widget->IsMaximized() ? widget->Restore() : widget->Maximize();
      break;
    case kMinimizeButton:
      widget->Minimize();
      break;
  }
}

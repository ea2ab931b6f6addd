/*
 * Shows one of several content views at a time and lets the user switch between them from a strip
 * of tabs, sorted into titled groups. The strip stands left of the content or above it, with an
 * optional extra view at its end. Which tab is selected is not stored: a tab is selected while its
 * content view is visible, so SelectTab works by showing and hiding views. Items turn clicks and
 * keys into SelectTab calls on their bar, which they know once AddTab has linked them. The
 * delegate hears of a change after the views have been switched.
 */
#include "orvelle/orvelle/ui/controls/navigation_bar.h"

#include <algorithm>
#include <atomic>

#include "orvelle/orvelle/ui/controls/average_layout.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "ui/base/events/event.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/gfx/canvas.h"
#include "ui/views/layout/box_layout.h"
#include "ui/views/layout/fill_layout.h"

namespace {

constexpr int kGroupSpacing = 40;
constexpr int kTitleHorizontalInset = 15;
constexpr int kTitleVerticalInset = 8;
constexpr SkColor kGroupTitleColor = 0xFF99A2AA;

// Shared by all bars in the process and incremented before use, so ids start at 1 and two bars do
// not give out the same one.
std::atomic<int> g_next_group_id{0};
std::atomic<int> g_next_item_id{0};

views::BoxLayout::Orientation StripDirection(int orientation) {
  return orientation == NavigationBar::kStripLeft ? views::BoxLayout::kVertical
                                                  : views::BoxLayout::kHorizontal;
}

// Holds the tab views of the bar, one content view per tab, each laid out
// to the whole area inside the insets.
class ContentArea : public views::View {
 public:
  explicit ContentArea(const gfx::Insets& insets) : insets_(insets) {}

  // Hidden tabs count too, so the size stays the same when another tab is selected.
  gfx::Size GetPreferredSize() override {
    gfx::Size size;
    for (int i = 0; i < child_count(); ++i)
      size.SetToMax(child_at(i)->GetPreferredSize());
    size.Enlarge(insets_.width(), insets_.height());
    return size;
  }

  // Hidden views get their bounds as well, so SelectTab can show one without a new layout.
  void Layout() override {
    gfx::Rect area = GetLocalBounds();
    area.Inset(insets_);
    for (int i = 0; i < child_count(); ++i)
      child_at(i)->SetBoundsRect(area);
  }

 private:
  const gfx::Insets insets_;
};

}  // namespace

// A titled group of tabs in the strip.
class NavigationBar::TabGroup : public views::View {
 public:
  // Nests the views as group, inner box, then title row and item container, in that order so that
  // the title comes first. An empty title gets no row, so it leaves no gap.
  TabGroup(const base::string16& title, int orientation, int horizontal_inset,
           int vertical_inset, int spacing, bool layout)
      : id_(++g_next_group_id), title_(title) {
    SetLayoutManager(new views::FillLayout);
    auto* inner = new views::View;
    auto* inner_layout = new views::BoxLayout(StripDirection(orientation), horizontal_inset,
                                              vertical_inset, spacing);
    inner_layout->set_spread_blank_space(layout);
    inner->SetLayoutManager(inner_layout);
    AddChildView(inner);
    if (!title.empty()) {
      auto* title_row = new views::View;
      title_row->SetLayoutManager(new views::BoxLayout(
          views::BoxLayout::kHorizontal, kTitleHorizontalInset, kTitleVerticalInset, 0));
      auto* label = new OrvelleLabel(title);
      label->SetTextColor(kGroupTitleColor);
      title_row->AddChildView(label);
      inner->AddChildView(title_row);
    }
    items_ = new views::View;
    items_->SetLayoutManager(new AverageLayout(orientation == kStripLeft
                                                   ? AverageLayout::kVertical
                                                   : AverageLayout::kHorizontal,
                                               layout, 0));
    inner->AddChildView(items_);
  }

  int id() const { return id_; }
  const base::string16& title() const { return title_; }
  views::View* items() const { return items_; }

  // The cast relies on AddTab putting nothing but NavigationBarItem views into the container.
  NavigationBarItem* GetSelectedItem() const {
    for (int i = 0; i < items_->child_count(); ++i) {
      auto* item = static_cast<NavigationBarItem*>(items_->child_at(i));
      if (item->IsSelected())
        return item;
    }
    return nullptr;
  }

 private:
  const int id_;
  const base::string16 title_;
  views::View* items_;
};

// NavigationBarItem -------------------------------------------------------

NavigationBarItem::NavigationBarItem() : id_(++g_next_item_id) {
  // Without this the item could not take the focus, and the arrow keys would not reach it.
  set_focusable(true);
}

NavigationBarItem::~NavigationBarItem() = default;

// False until AddTab has set the content view.
bool NavigationBarItem::IsSelected() const {
  return content_view_ && content_view_->visible();
}

// The subclass hook runs before the repaint is scheduled, and an unchanged state causes neither.
void NavigationBarItem::SetState(State state) {
  if (state_ == state)
    return;
  state_ = state;
  OnStateChanged();
  SchedulePaint();
}

void NavigationBarItem::OnMouseEntered(const ui::MouseEvent& event) {
  if (!IsSelected())
    SetState(kHovered);
}

// |pressed_| is left alone, so a release back inside the item still selects it.
void NavigationBarItem::OnMouseExited(const ui::MouseEvent& event) {
  if (!IsSelected())
    SetState(kNormal);
}

// A selected tab refuses the press, so it gets no drag or release for it and keeps its look.
bool NavigationBarItem::OnMousePressed(const ui::MouseEvent& event) {
  if (IsSelected())
    return false;
  RequestFocus();
  pressed_ = true;
  SetState(kPressed);
  return true;
}

void NavigationBarItem::OnMouseReleased(const ui::MouseEvent& event) {
  if (IsSelected())
    return;
  if (!pressed_) {
    SetState(kHovered);
    return;
  }
  // Cleared before SelectTab, which calls the delegate, so the press is over by the time outside
  // code runs.
  pressed_ = false;
  // The location is in the item's own coordinates. SelectTab sets the new state itself, so nothing
  // is left to do here.
  if (GetLocalBounds().Contains(event.location()) && bar_) {
    bar_->SelectTab(this);
    return;
  }
  // Released elsewhere: the tab is no longer pressed.
  SetState(kNormal);
}

bool NavigationBarItem::OnKeyPressed(const ui::KeyEvent& event) {
  if (!bar_)
    return false;
  const bool vertical = bar_->orientation() == NavigationBar::kStripLeft;
  switch (event.key_code()) {
    case ui::VKEY_RETURN:
    case ui::VKEY_SPACE:
      bar_->SelectTab(this);
      return true;
    case ui::VKEY_UP:
    case ui::VKEY_LEFT:
      // Lets through just the keys that run along the strip. In a left strip |vertical| is true:
      // Up compares equal and goes on, Left differs and returns false, leaving the key to others.
      // In a top strip it is the other way round.
      if (vertical != (event.key_code() == ui::VKEY_UP))
        return false;
      bar_->SelectAdjacentTab(this, -1);
      return true;
    case ui::VKEY_DOWN:
    case ui::VKEY_RIGHT:
      if (vertical != (event.key_code() == ui::VKEY_DOWN))
        return false;
      bar_->SelectAdjacentTab(this, 1);
      return true;
    default:
      return false;
  }
}

// NavigationBar -----------------------------------------------------------

const char NavigationBar::kViewClassName[] = "NavigationBar";

NavigationBar::NavigationBar(NavigationBarDelegate* delegate, int orientation, bool layout)
    : NavigationBar(delegate, orientation, 0, 0, 0, layout, gfx::Insets()) {}

NavigationBar::NavigationBar(NavigationBarDelegate* delegate, int orientation,
                             int group_horizontal_inset, int group_vertical_inset,
                             int group_spacing, bool layout, const gfx::Insets& content_insets)
    : delegate_(delegate),
      orientation_(orientation),
      layout_(layout),
      group_horizontal_inset_(group_horizontal_inset),
      group_vertical_inset_(group_vertical_inset),
      group_spacing_(group_spacing),
      strip_(new views::View),
      content_area_(new ContentArea(content_insets)) {
  auto* strip_layout = new views::BoxLayout(StripDirection(orientation), 0, 0, kGroupSpacing);
  strip_layout->set_spread_blank_space(layout);
  strip_->SetLayoutManager(strip_layout);
  AddChildView(strip_);
  AddChildView(content_area_);
}

NavigationBar::~NavigationBar() = default;

// Puts the item into its group and the content view into the content area, links the two and
// returns the item's id. The view tree then owns both views.
int NavigationBar::AddTab(const base::string16& group_title, NavigationBarItem* item,
                          views::View* content_view, int* group_id) {
  TabGroup* group = FindOrCreateGroup(group_title);
  group->items()->AddChildView(item);
  // Must come before the item is linked: a visible content view would make the new tab count as
  // selected, and SelectTab would return early without telling the delegate.
  content_view->SetVisible(false);
  content_area_->AddChildView(content_view);
  item->bar_ = this;
  item->content_view_ = content_view;
  if (group_id)
    *group_id = group->id();
  // The first tab selects itself. The delegate therefore hears its id before AddTab has returned
  // it to the caller, though |group_id| is already filled in.
  if (content_area_->child_count() == 1)
    SelectTab(item);
  // From the new item's container up: with shared lengths the container
  // keeps its bounds, and only a pending layout places the new item.
  group->items()->InvalidateLayout();
  Layout();
  return item->id();
}

// Groups are told apart by their exact title, so all tabs added with an empty title share one
// group.
NavigationBar::TabGroup* NavigationBar::FindOrCreateGroup(const base::string16& title) {
  for (int i = 0; i < strip_->child_count(); ++i) {
    auto* group = static_cast<TabGroup*>(strip_->child_at(i));
    if (group->title() == title)
      return group;
  }
  auto* group = new TabGroup(title, orientation_, group_horizontal_inset_, group_vertical_inset_,
                             group_spacing_, layout_);
  strip_->AddChildView(group);
  return group;
}

// Ignores null and items not yet added to a bar. Selecting the selected tab again changes nothing
// and is not reported.
void NavigationBar::SelectTab(NavigationBarItem* item) {
  if (!item || !item->content_view_)
    return;
  for (int i = 0; i < strip_->child_count(); ++i) {
    NavigationBarItem* selected = static_cast<TabGroup*>(strip_->child_at(i))->GetSelectedItem();
    if (selected == item)
      return;
    if (selected) {
      selected->content_view_->SetVisible(false);
      selected->SetState(NavigationBarItem::kNormal);
    }
  }
  // Showing the view is what makes the item selected, so it comes before SetState: the
  // OnStateChanged hook then finds IsSelected true. The delegate is called last and sees the
  // finished change.
  item->content_view_->SetVisible(true);
  item->SetState(NavigationBarItem::kSelected);
  if (delegate_)
    delegate_->OnTabSelected(item->id());
}

void NavigationBar::SelectTabById(int id) {
  for (NavigationBarItem* item : GetAllItems()) {
    if (item->id() == id) {
      SelectTab(item);
      return;
    }
  }
}

// Steps through the tabs in strip order, across group borders, and stops at the ends: from the
// first tab an offset of -1 gives index -1 and nothing happens.
void NavigationBar::SelectAdjacentTab(NavigationBarItem* item, int offset) {
  std::vector<NavigationBarItem*> items = GetAllItems();
  auto it = std::find(items.begin(), items.end(), item);
  if (it == items.end())
    return;
  // Signed, so that a step before the first tab shows as a negative index instead of wrapping
  // round.
  long index = (it - items.begin()) + offset;
  if (index < 0 || index >= static_cast<long>(items.size()))
    return;
  SelectTab(items[index]);
  // The focus moves along, so the next arrow key starts from the new tab.
  items[index]->RequestFocus();
}

NavigationBarItem* NavigationBar::GetSelectedItem() const {
  for (int i = 0; i < strip_->child_count(); ++i) {
    if (NavigationBarItem* item = static_cast<TabGroup*>(strip_->child_at(i))->GetSelectedItem())
      return item;
  }
  return nullptr;
}

// -1 cannot be mistaken for a tab, as ids start at 1.
int NavigationBar::GetSelectedTabId() const {
  NavigationBarItem* item = GetSelectedItem();
  return item ? item->id() : -1;
}

// Works because each tab adds exactly one view to the content area.
int NavigationBar::GetTabCount() const {
  return content_area_->child_count();
}

// The bar owns the extra view: the old one is deleted, and null just removes it. The early return
// keeps a view that is set twice from being deleted while in use.
void NavigationBar::SetExtraView(views::View* view) {
  if (view == extra_view_)
    return;
  delete extra_view_;
  extra_view_ = view;
  if (view)
    AddChildView(view);
  InvalidateLayout();
  Layout();
}

void NavigationBar::SetBarColor(SkColor color) {
  bar_color_ = color;
  SchedulePaint();
}

gfx::Rect NavigationBar::GetStripBounds() const {
  return strip_->bounds();
}

// The extra view shares the strip's band, so along the strip their lengths add up and across it
// the larger one counts. With a left strip of 100 x 300, an extra view of 120 x 40 and content of
// 400 x 200, the result is 400 + 120 = 520 wide and max(340, 200) = 340 high.
gfx::Size NavigationBar::GetPreferredSize() {
  gfx::Size s = strip_->GetPreferredSize();
  gfx::Size c = content_area_->GetPreferredSize();
  gfx::Size e = extra_view_ ? extra_view_->GetPreferredSize() : gfx::Size();
  if (orientation_ == kStripLeft) {
    return gfx::Size(c.width() + std::max(s.width(), e.width()),
                     std::max(s.height() + e.height(), c.height()));
  }
  return gfx::Size(std::max(s.width() + e.width(), c.width()),
                   std::max(s.height(), e.height()) + c.height());
}

// The extra view keeps its preferred length at the bottom of a left strip or the right end of a
// top one, and the strip gets the rest. In a top bar 500 wide, an extra view of 80 leaves the
// strip 420 and starts at x 420.
void NavigationBar::Layout() {
  gfx::Size s = strip_->GetPreferredSize();
  gfx::Size e = extra_view_ ? extra_view_->GetPreferredSize() : gfx::Size();
  const int w = width(), h = height();
  if (orientation_ == kStripLeft) {
    int strip_width = std::max(s.width(), e.width());
    strip_->SetBounds(0, 0, strip_width, h - e.height());
    content_area_->SetBounds(strip_width, 0, w - strip_width, h);
    if (extra_view_)
      extra_view_->SetBounds(0, h - e.height(), strip_width, e.height());
  } else {
    int strip_height = std::max(s.height(), e.height());
    strip_->SetBounds(0, 0, w - e.width(), strip_height);
    content_area_->SetBounds(0, strip_height, w, h - strip_height);
    if (extra_view_)
      extra_view_->SetBounds(w - e.width(), 0, e.width(), strip_height);
  }
  // Comes last, so that the children lay out their own contents within the bounds just set.
  views::View::Layout();
}

const char* NavigationBar::GetClassName() const {
  return kViewClassName;
}

void NavigationBar::OnPaint(gfx::Canvas* canvas) {
  views::View::OnPaint(canvas);
  // The colour covers the strip's bounds and not the part of the band that the extra view takes.
  canvas->FillRect(strip_->bounds(), bar_color_);
}

// Goes group by group and then item by item, which is the order the arrow keys follow.
std::vector<NavigationBarItem*> NavigationBar::GetAllItems() const {
  std::vector<NavigationBarItem*> items;
  for (int i = 0; i < strip_->child_count(); ++i) {
    views::View* group_items = static_cast<TabGroup*>(strip_->child_at(i))->items();
    for (int j = 0; j < group_items->child_count(); ++j)
      items.push_back(static_cast<NavigationBarItem*>(group_items->child_at(j)));
  }
  return items;
}

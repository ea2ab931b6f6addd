/*
 * Shows one scene's items as rows and keeps them in step with the engine. What the user does in a
 * row, with an order button or by dragging goes out as a command that names scene and item; the
 * engine's changes come back through the observer methods, which update the rows. by_api marks
 * changes made on the engine's behalf, and the handlers send no command for those. Rows are found
 * by item name, so a rename has to reach the row before later messages use the new name. Observing
 * begins when the view joins a widget and a proxy exists, and ends when it leaves.
 */
#include "orvelle/orvelle/ui/tabarea/tabarea_scene_content_view.h"

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/message_loop/message_loop.h"
#include "base/strings/utf_string_conversions.h"
#include "obs/obs_proxy/public/proxy/obs_proxy.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "obs/obs_proxy/public/proxy/scene_item_command.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_impl.h"
#include "orvelle/orvelle/command_ids.h"
#include "orvelle/orvelle/command_params.h"
#include "orvelle/orvelle/kessamo/obs/sources/scene_item_helper.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/source_properties_watch.h"
#include "orvelle/orvelle/kessamo/tabarea/tabarea_host.h"
#include "orvelle/orvelle/orvelle_notifications.h"
#include "orvelle/orvelle/ui/controls/label_styles.h"
#include "orvelle/orvelle/ui/controls/orvelle_image_button.h"
#include "orvelle/orvelle/ui/controls/orvelle_label.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/message_box/kessamo_message_box.h"
#include "orvelle/orvelle/usage_event_ids.h"
#include "resources/orvelle_resource_ids.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"
#include "ui/views/layout/box_layout.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/layout/grid_layout.h"

namespace tabarea {

void ExecuteSceneItemCommand(int command, const std::wstring& scene_name, const std::wstring& item_name) {
  // This id is carried out as a delete, for every caller that comes through here.
  if (command == IDC_SCENEITEM_NOTIFY)
    command = IDC_SCENEITEM_DELETE;
  // |item| and |params| live on this stack frame; a handler that needs them after ExecuteCommand
  // has returned must copy them.
  obs_proxy_ui::SceneItemCmdParams item{scene_name, item_name, {}};
  CommandParams params{&item};
  ExecuteCommand(command, &params);
}

}  // namespace tabarea

namespace {

using views::GridLayout;

// Long enough for a second click to arrive, whose press stops the timer in OnMousePressed.
constexpr int kRenameDelayMs = 500;
// The property window's colour for a capture that cannot capture.
constexpr SkColor kPortalFailedColor = 0xFFFB7299;

// The order buttons above the list, by view id.
struct OrderButton {
  int normal_image;
  int hot_image;
  int tooltip;
  int command;
  int usage_event;
};

// Indexed by view id: the rows have to stay in the order of the ids from kMoveUpButton to
// kMoveBottomButton.
constexpr OrderButton kOrderButtons[] = {
    {IDR_SCENEITEM_MOVE_UP, IDR_SCENEITEM_MOVE_UP_HOVER, IDS_SCENEITEM_MOVE_UP, IDC_SCENEITEM_MOVE_UP,
     orvelle::USAGE_EVENT_SCENE_ITEM_MOVED_UP},
    {IDR_SCENEITEM_MOVE_DOWN, IDR_SCENEITEM_MOVE_DOWN_HOVER, IDS_SCENEITEM_MOVE_DOWN, IDC_SCENEITEM_MOVE_DOWN,
     orvelle::USAGE_EVENT_SCENE_ITEM_MOVED_DOWN},
    {IDR_SCENEITEM_MOVE_TOP, IDR_SCENEITEM_MOVE_TOP_HOVER, IDS_SCENEITEM_MOVE_TOP, IDC_SCENEITEM_MOVE_TOP,
     orvelle::USAGE_EVENT_SCENE_ITEM_MOVED_TOP},
    {IDR_SCENEITEM_MOVE_BOTTOM, IDR_SCENEITEM_MOVE_BOTTOM_HOVER, IDS_SCENEITEM_MOVE_BOTTOM,
     IDC_SCENEITEM_MOVE_BOTTOM, orvelle::USAGE_EVENT_SCENE_ITEM_MOVED_BOTTOM},
};

// Pressed shares the hover image, so the picture stays the same while the button is held down.
void SetButtonImages(views::ImageButton* button, int normal, int hot) {
  button->SetImage(views::CustomButton::STATE_NORMAL, GetImageSkiaNamed(normal));
  button->SetImage(views::CustomButton::STATE_HOVERED, GetImageSkiaNamed(hot));
  button->SetImage(views::CustomButton::STATE_PRESSED, GetImageSkiaNamed(hot));
}

OrvelleImageButton* MakeRowButton(views::ButtonListener* listener, int id, int tooltip) {
  auto* button = new OrvelleImageButton(listener);
  button->set_id(id);
  button->SetTooltipText(GetLocalizedString(tooltip));
  return button;
}

// Asks the base class first, so that the implementation's GetInstance is called only when a proxy
// exists. Callers have to expect null, both early in the program's life and late.
obs_proxy_ui::UIProxyImpl* ExistingUIProxy() {
  return obs_proxy_ui::UIProxy::GetInstance() ? obs_proxy_ui::UIProxyImpl::GetInstance() : nullptr;
}

}  // namespace

// TabAreaSceneItemView ----------------------------------------------------

TabAreaSceneItemView::TabAreaSceneItemView(ListView* list, const std::wstring& scene_name,
                                           const obs_proxy_ui::SceneItemInfo& info)
    : ListItemView(list),
      scene_name_(scene_name),
      item_name_(info.name),
      visible_(info.visible),
      locked_(info.locked),
      scene_item_menu_(this) {
  // EndEdit gives the focus to the row, and the Delete key arrives here, so the row must be able
  // to hold the focus.
  set_focusable(true);
  // Without this, moving the pointer from the row onto one of its buttons would count as leaving
  // the row, and the action box would hide under the pointer.
  set_notify_enter_exit_on_child(true);
  Build();
  // The engine announces an item before the scene lists it: the row finds
  // it once the announcement is over.
  base::MessageLoop::current()->PostTask(
      FROM_HERE, base::Bind(&TabAreaSceneItemView::WatchPortalStart, weak_factory_.GetWeakPtr()));
}

TabAreaSceneItemView::~TabAreaSceneItemView() = default;

void TabAreaSceneItemView::Build() {
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* columns = layout->AddColumnSet(0);
  columns->AddPaddingColumn(0, 24);
  columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, 6);
  // The name column has no width of its own and takes whatever the buttons leave, so a long name
  // cannot push them out of the row.
  columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 1.0f, GridLayout::FIXED, 0, 0);
  columns->AddPaddingColumn(0, 6);
  columns->AddColumn(GridLayout::FILL, GridLayout::CENTER, 0, GridLayout::USE_PREF, 0, 0);
  columns->AddPaddingColumn(0, 24);

  show_button_ = MakeRowButton(this, kShowButton, IDS_SCENEITEM_HIDE);

  // Label and edit fill the same place; SetEditing shows one of them at a time.
  name_container_ = new views::View;
  name_container_->SetLayoutManager(new views::FillLayout);
  name_label_ = new OrvelleLabel(base::WideToUTF16(item_name_));
  ApplyLabelStyleNormal(name_label_);
  name_label_->SetHorizontalAlignment(views::Label::ALIGN_LEFT);
  name_container_->AddChildView(name_label_);
  name_edit_ = new tabarea::SceneItemNameEdit(this);
  name_edit_->SetVisible(false);
  name_container_->AddChildView(name_edit_);

  action_box_ = new views::View;
  action_box_->SetLayoutManager(new views::BoxLayout(views::BoxLayout::kHorizontal, 0, 0, 6));
  OrvelleImageButton* properties = MakeRowButton(this, kPropertiesButton, IDS_SCENEITEM_PROPERTIES);
  SetButtonImages(properties, IDR_SCENEITEM_PROPERTIES, IDR_SCENEITEM_PROPERTIES_HOVER);
  OrvelleImageButton* remove = MakeRowButton(this, kDeleteButton, IDS_SCENEITEM_DELETE);
  SetButtonImages(remove, IDR_SCENEITEM_DELETE, IDR_SCENEITEM_DELETE_HOVER);
  lock_button_ = MakeRowButton(this, kLockButton, IDS_SCENEITEM_LOCK);
  action_box_->AddChildView(properties);
  action_box_->AddChildView(remove);
  action_box_->AddChildView(lock_button_);
  // Hidden until the pointer enters the row, see UpdateActionBox.
  action_box_->SetVisible(false);

  layout->StartRow(1.0f, 0);
  layout->AddView(show_button_);
  layout->AddView(name_container_);
  layout->AddView(action_box_);

  // These come last because they need the buttons made above. They give both buttons their first
  // images and replace the tooltips set by MakeRowButton with ones that fit the state.
  SetVisibleState(visible_);
  SetLockState(locked_);
}

void TabAreaSceneItemView::WatchPortalStart() {
  // Each step passes a null on, so a missing core, collection, scene or item leaves the row as a
  // plain one without a mark.
  obs_proxy::CoreProxy* core = obs_proxy::GetCoreProxy();
  obs_proxy::SceneCollection* collection = core ? core->GetSceneCollection() : nullptr;
  obs_proxy::Scene* scene = collection ? collection->GetScene(base::WideToUTF8(scene_name_)) : nullptr;
  obs_proxy::SceneItem* item = scene ? scene->GetItem(base::WideToUTF8(item_name_)) : nullptr;
  if (!item)
    return;
  const obs_proxy::SceneItemType kind = item->type();
  if (kind != obs_proxy::SceneItemType::DisplayCapture && kind != obs_proxy::SceneItemType::WindowCapture &&
      kind != obs_proxy::SceneItemType::GameCapture)
    return;
  auto helper = std::make_unique<SceneItemHelper>(item);
  // For a source without this property the helper is freed on return, and neither helper nor watch
  // is kept.
  if (!helper->HasProperty("portal"))
    return;
  // Stored before the watch is made, because UpdatePortalMark reads portal_helper_ without a null
  // test.
  portal_helper_ = std::move(helper);
  // The portal answers the start after the row was made: its own window
  // chooses what to share as the capture starts.
  portal_watch_ = std::make_unique<SourcePropertiesWatch>(
      item, base::Bind(&TabAreaSceneItemView::UpdatePortalMark, base::Unretained(this)));
  // Called once by hand for a failure that is already there when the watch begins.
  UpdatePortalMark();
}

void TabAreaSceneItemView::UpdatePortalMark() {
  // The presence of the property is the signal; its value is not read.
  const bool failed = portal_helper_->HasProperty("portal_failed");
  // The watch may call for changes of other properties too; only a change of the failed state
  // touches the label.
  if (failed == portal_failed_)
    return;
  portal_failed_ = failed;
  if (failed)
    name_label_->SetEnabledColor(kPortalFailedColor);
  else
    ApplyLabelStyleNormal(name_label_);
  name_label_->SetTooltipText(failed ? GetLocalizedString(IDS_CAPTURE_PORTAL_START_FAILED) : base::string16());
  SchedulePaint();
}

// Called while building and when the engine reports a change, not from the click itself. The
// tooltip names what a click would do: a visible item offers to hide, a hidden one to show.
void TabAreaSceneItemView::SetVisibleState(bool visible) {
  visible_ = visible;
  if (visible)
    SetButtonImages(show_button_, IDR_SCENEITEM_VISIBLE, IDR_SCENEITEM_VISIBLE_HOVER);
  else
    SetButtonImages(show_button_, IDR_SCENEITEM_HIDDEN, IDR_SCENEITEM_HIDDEN_HOVER);
  show_button_->SetTooltipText(GetLocalizedString(visible ? IDS_SCENEITEM_HIDE : IDS_SCENEITEM_SHOW));
  show_button_->SchedulePaint();
}

// Follows the same pattern: a locked item gets the tooltip for unlocking, and the state changes
// only on the engine's word.
void TabAreaSceneItemView::SetLockState(bool locked) {
  locked_ = locked;
  if (locked)
    SetButtonImages(lock_button_, IDR_SCENEITEM_LOCKED, IDR_SCENEITEM_LOCKED_HOVER);
  else
    SetButtonImages(lock_button_, IDR_SCENEITEM_UNLOCKED, IDR_SCENEITEM_UNLOCKED_HOVER);
  lock_button_->SetTooltipText(GetLocalizedString(locked ? IDS_SCENEITEM_UNLOCK : IDS_SCENEITEM_LOCK));
  lock_button_->SchedulePaint();
}

void TabAreaSceneItemView::SetEditing(bool editing) {
  name_label_->SetVisible(!editing);
  name_edit_->SetVisible(editing);
  if (editing) {
    // UpdateActionBox keeps the box hidden from here until the edit ends, even when the pointer
    // leaves and comes back.
    action_box_->SetVisible(false);
    // The edit was hidden until now, so it gets its bounds before BeginEdit selects the text and
    // takes the focus.
    name_container_->Layout();
    name_edit_->BeginEdit(name_label_->text());
    tabarea::ReportUsageEvent(orvelle::USAGE_EVENT_SCENE_LIST_69);
  } else {
    // The pointer may have left during the edit, so the box returns only if it is still over the
    // row.
    action_box_->SetVisible(IsHovered());
  }
  Layout();
  SchedulePaint();
}

// Called once the engine has renamed the item. item_name_ must change together with the label, as
// commands and IsItemMatch go by it.
void TabAreaSceneItemView::SetName(const std::wstring& name) {
  item_name_ = name;
  name_label_->SetText(base::WideToUTF16(name));
  SchedulePaint();
}

// There is no separate flag: the edit's own visibility is the state.
bool TabAreaSceneItemView::editing() const {
  return name_edit_->visible();
}

bool TabAreaSceneItemView::action_box_shown() const {
  return action_box_->visible();
}

bool TabAreaSceneItemView::OnMousePressed(const ui::MouseEvent& event) {
  // Any press first cancels a waiting rename, so the second press of a double click opens the
  // properties and not the editor.
  rename_armed_ = false;
  rename_timer_.Stop();
  if (!event.IsOnlyLeftMouseButton())
    return ListItemView::OnMousePressed(event);
  // Read before the base handler, which may select the row. Only a row that was selected before
  // the press can start a rename, so the first click on a row merely selects it.
  const bool was_selected = IsSelected();
  ListItemView::OnMousePressed(event);
  if (event.GetClickCount() >= 2) {
    // Posted, so that the properties open after this mouse event has been dealt with. The weak
    // pointer drops the task if the row is gone by then.
    base::MessageLoop::current()->PostTask(
        FROM_HERE_WITH_EXPLICIT_FUNCTION("TabAreaSceneItemView::OnMousePressed"),
        base::Bind(&TabAreaSceneItemView::ExecuteCommand, weak_factory_.GetWeakPtr(),
                   static_cast<int>(IDC_SCENEITEM_PROPERTIES)));
  } else if (was_selected) {
    rename_armed_ = true;
  }
  return true;
}

bool TabAreaSceneItemView::OnMouseDragged(const ui::MouseEvent& event) {
  // A press that moves is no longer a click, even if the movement is too short to reorder
  // anything.
  rename_armed_ = false;
  const bool handled = ListItemView::OnMouseDragged(event);
  if (!handled)
    rename_timer_.Stop();
  return handled;
}

// Click on an unselected row: selected, nothing armed. Click again on its name: the press arms,
// the release starts the timer, and 500 ms later the editor opens, unless another press comes
// first.
void TabAreaSceneItemView::OnMouseReleased(const ui::MouseEvent& event) {
  ListItemView::OnMouseReleased(event);
  if (!event.IsOnlyLeftMouseButton() || !rename_armed_)
    return;
  // The container is a direct child of the row, so its bounds and the event's location share the
  // row's coordinates. A release beside the name starts nothing.
  if (!name_container_->bounds().Contains(event.location()))
    return;
  rename_timer_.Start(FROM_HERE_WITH_EXPLICIT_FUNCTION("TabAreaSceneItemView::OnMouseReleased"),
                      base::TimeDelta::FromMilliseconds(kRenameDelayMs),
                      base::Bind(&TabAreaSceneItemView::SetEditing, weak_factory_.GetWeakPtr(), true));
}

void TabAreaSceneItemView::OnMouseEntered(const ui::MouseEvent& event) {
  ListItemView::OnMouseEntered(event);
  // Comes after the base handler, since UpdateActionBox relies on IsHovered().
  UpdateActionBox();
}

void TabAreaSceneItemView::OnMouseExited(const ui::MouseEvent& event) {
  ListItemView::OnMouseExited(event);
  UpdateActionBox();
}

bool TabAreaSceneItemView::OnKeyPressed(const ui::KeyEvent& event) {
  // The press alone deletes: acting on the release too would ask twice.
  if (event.key_code() != ui::VKEY_DELETE)
    return ListItemView::OnKeyPressed(event);
  ExecuteCommand(IDC_SCENEITEM_DELETE);
  return true;
}

void TabAreaSceneItemView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  switch (sender->id()) {
    case kShowButton:
      // visible_ still holds the state before the click, as it changes only when the engine
      // answers. So hiding is counted and showing is not.
      if (visible_)
        tabarea::ReportUsageEvent(orvelle::USAGE_EVENT_SCENE_ITEM_HIDDEN);
      ExecuteCommand(IDC_SCENEITEM_TOGGLE_VISIBLE);
      break;
    case kPropertiesButton:
      tabarea::ReportUsageEvent(orvelle::USAGE_EVENT_SCENE_ITEM_PROPERTIES);
      ExecuteCommand(IDC_SCENEITEM_PROPERTIES);
      break;
    case kDeleteButton:
      tabarea::ReportUsageEvent(orvelle::USAGE_EVENT_SCENE_ITEM_DELETED);
      ExecuteCommand(IDC_SCENEITEM_DELETE);
      break;
    case kLockButton:
      // As with hiding, only the step to locked is counted, not the unlocking.
      if (!locked_)
        tabarea::ReportUsageEvent(orvelle::USAGE_EVENT_SCENE_ITEM_LOCKED);
      ExecuteCommand(IDC_SCENEITEM_TOGGLE_LOCK);
      break;
    default:
      break;
  }
}

// The list may have been scrolled away during the edit; typing brings the row back into sight. The
// row's bounds are in the coordinates of the scrolled contents, as is the visible rectangle.
void TabAreaSceneItemView::ContentsChanged(views::Textfield* sender, const base::string16& new_contents) {
  ScrollViewWithFloatingScrollbar* scroll = list()->GetScrollView();
  if (!scroll->GetVisibleRect().Contains(bounds()))
    scroll->ScrollContentsRegionToBeVisible(bounds());
}

bool TabAreaSceneItemView::HandleKeyEvent(views::Textfield* sender, const ui::KeyEvent& key_event) {
  // False leaves the key to the edit's own handling.
  return false;
}

// Taking the focus for the row makes the edit lose it, and that loss is what ends the edit. The
// name is not handled here.
void TabAreaSceneItemView::EndEdit() {
  RequestFocus();
}

void TabAreaSceneItemView::OnFinishEdit(bool rename_refused) {
  // The edit reports from within its own loss of focus, so hiding it waits until that has run its
  // course. The weak pointer covers a row removed in between.
  base::MessageLoop::current()->PostTask(
      FROM_HERE_WITH_EXPLICIT_FUNCTION("TabAreaSceneItemView::OnFinishEdit"),
      base::Bind(&TabAreaSceneItemView::SetEditing, weak_factory_.GetWeakPtr(), false));
  if (rename_refused)
    ShowRenameFailedMessageBox(nullptr);
}

void TabAreaSceneItemView::OnSelectedChanged(bool by_api) {
  // The engine already knows of its own changes; sending them back would answer each message with
  // a command.
  if (by_api)
    return;
  ExecuteCommand(IsSelected() ? IDC_SCENEITEM_SELECT_ONLY : IDC_SCENEITEM_DESELECT);
}

void TabAreaSceneItemView::ExecuteCommand(int command) {
  // The name is read when the command runs, so a posted command that follows a rename uses the new
  // name.
  tabarea::ExecuteSceneItemCommand(command, scene_name_, item_name_);
}

void TabAreaSceneItemView::UpdateActionBox() {
  const bool shown = IsHovered() && !editing();
  // Called on every enter and exit; an unchanged state costs no layout.
  if (shown == action_box_->visible())
    return;
  action_box_->SetVisible(shown);
  Layout();
  SchedulePaint();
}

// TabAreaSceneContentView ------------------------------------------------

TabAreaSceneContentView::TabAreaSceneContentView(int scene_index, const base::string16& scene_name)
    : scene_index_(scene_index), scene_name_(base::UTF16ToWide(scene_name)) {
  // The pane starts empty: rows come only through OnSceneItemAdded.
  Build();
}

TabAreaSceneContentView::~TabAreaSceneContentView() {
  // For a view destroyed while still observing, so that the proxy keeps no pointer to it. Does
  // nothing if observing has already ended.
  StopObserving();
}

void TabAreaSceneContentView::Build() {
  auto* layout = new GridLayout(this);
  SetLayoutManager(layout);
  views::ColumnSet* buttons = layout->AddColumnSet(0);
  buttons->AddPaddingColumn(0, 21);
  // Equal weights share the spare width evenly among the four buttons.
  for (int i = 0; i < 4; ++i)
    buttons->AddColumn(GridLayout::CENTER, GridLayout::CENTER, 0.2f, GridLayout::USE_PREF, 0, 0);
  buttons->AddPaddingColumn(0, 21);
  views::ColumnSet* list = layout->AddColumnSet(1);
  list->AddColumn(GridLayout::FILL, GridLayout::FILL, 1.0f, GridLayout::FIXED, 0, 0);

  list_view_ = new ListView(this);
  list_view_->SetReorderEnabled(true);
  list_view_->SetItemSize(gfx::Size(kTabAreaWidth, kTabAreaItemHeight), false);
  list_view_->SetItemColor(ListView::kNormalColor, GetThemeColor(38), false);
  list_view_->SetItemColor(ListView::kHoverColor, GetThemeColor(39), false);
  list_view_->SetItemColor(ListView::kSelectedColor, GetThemeColor(40), false);

  layout->AddPaddingRow(0, 5);
  layout->StartRow(0, 0);
  for (int id = kMoveUpButton; id <= kMoveBottomButton; ++id) {
    const OrderButton& spec = kOrderButtons[id];
    auto* button = new views::ImageButton(this);
    button->set_id(id);
    SetButtonImages(button, spec.normal_image, spec.hot_image);
    button->SetTooltipText(GetLocalizedString(spec.tooltip));
    layout->AddView(button);
  }
  layout->AddPaddingRow(0, 5);
  // The button row keeps its height and the list gets all the rest.
  layout->StartRow(1.0f, 1);
  // The list sits inside its scroll view, so the scroll view is what the layout places.
  layout->AddView(list_view_->GetScrollView());
}

TabAreaSceneItemView* TabAreaSceneContentView::GetRow(int index) const {
  // |index| must be valid. The cast holds because OnSceneItemAdded is the one place that adds
  // rows, and it adds this type.
  return static_cast<TabAreaSceneItemView*>(list_view_->GetItemAt(index));
}

TabAreaSceneItemView* TabAreaSceneContentView::FindRow(const std::wstring& name) const {
  // The list asks IsItemMatch for each comparison, so the search goes by the item's full name.
  const int index = list_view_->FindItem(base::WideToUTF16(name), 0);
  return index < 0 ? nullptr : GetRow(index);
}

TabAreaSceneItemView* TabAreaSceneContentView::GetSelectedRow() const {
  const int index = list_view_->GetFirstSelectedIndex();
  return index < 0 ? nullptr : GetRow(index);
}

void TabAreaSceneContentView::ScrollSelectedRowToVisible() {
  TabAreaSceneItemView* row = GetSelectedRow();
  ScrollViewWithFloatingScrollbar* scroll = list_view_->GetScrollView();
  if (row && !scroll->GetVisibleRect().Contains(row->bounds()))
    scroll->ScrollContentsRegionToBeVisible(row->bounds());
}

void TabAreaSceneContentView::ExecuteSceneItemCommand(int command, const std::wstring& item_name) {
  tabarea::ExecuteSceneItemCommand(command, scene_name_, item_name);
}

void TabAreaSceneContentView::ButtonPressed(views::Button* sender, const ui::Event& event) {
  const int id = sender->id();
  // Keeps a foreign id from indexing past the table.
  if (id < kMoveUpButton || id > kMoveBottomButton)
    return;
  tabarea::ReportUsageEvent(kOrderButtons[id].usage_event);
  // The row is not moved here. The engine carries out the command, and its new order arrives in
  // OnSceneItemsReordered.
  if (TabAreaSceneItemView* selected = GetSelectedRow())
    ExecuteSceneItemCommand(kOrderButtons[id].command, selected->GetName());
}

void TabAreaSceneContentView::OnItemMoved(bool by_api) {
  if (by_api)
    return;
  // The whole order goes out, not just the moved row. During a drag this can happen several times,
  // once per reported move.
  obs_proxy_ui::SceneItemCmdParams order{scene_name_, {}, {}};
  for (ListItemView* row : list_view_->GetItems(true))
    order.item_names.push_back(static_cast<TabAreaSceneItemView*>(row)->GetName());
  // front() below needs at least one name.
  if (order.item_names.empty())
    return;
  order.item_name = order.item_names.front();
  CommandParams params{&order};
  tabarea::ExecuteCommand(IDC_SCENEITEM_REORDER, &params);
}

// An exact comparison: names that differ in case or spaces are different items.
bool TabAreaSceneContentView::IsItemMatch(const base::string16& key, ListItemView* item) {
  return static_cast<TabAreaSceneItemView*>(item)->GetName() == base::UTF16ToWide(key);
}

void TabAreaSceneContentView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // Only the view itself or one of its ancestors counts; rows that come and go below it end here.
  if (!details.child->Contains(this))
    return;
  // Joining a tree that has no window yet does not start observing; that waits for the add that
  // brings a widget.
  if (details.is_add && GetWidget())
    StartObserving();
  else if (!details.is_add)
    StopObserving();
}

void TabAreaSceneContentView::StartObserving() {
  obs_proxy_ui::UIProxyImpl* proxy = ExistingUIProxy();
  // Registering twice would deliver each message twice. Without a proxy observing_ stays false, so
  // a later add tries again.
  if (observing_ || !proxy)
    return;
  observing_ = true;
  registrar_.Add(this, orvelle::NOTIFICATION_SCENEITEM_COMMAND, NotificationService::AllSources());
  proxy->AddObserver(this);
}

void TabAreaSceneContentView::StopObserving() {
  if (!observing_)
    return;
  observing_ = false;
  registrar_.RemoveAll();
  // The proxy may be gone before the view; then there is nothing left to unregister from.
  if (obs_proxy_ui::UIProxyImpl* proxy = ExistingUIProxy())
    proxy->RemoveObserver(this);
}

// -1 has two causes: a message for another scene, which is normal and silent, or an item this
// scene should have but does not, which is logged. Callers treat both alike and do nothing.
int TabAreaSceneContentView::FindItemOfScene(const std::wstring& scene, const std::wstring& item) const {
  if (scene != scene_name_)
    return -1;
  const int index = list_view_->FindItem(base::WideToUTF16(item), 0);
  LOG_IF(ERROR, index < 0) << "Check failed: false. ";
  return index;
}

void TabAreaSceneContentView::SelectOnlyItemAt(int index) {
  // Runs as a posted task, so the list may have become shorter since |index| was checked.
  if (index < list_view_->GetItemCount())
    ExecuteSceneItemCommand(IDC_SCENEITEM_SELECT_ONLY, GetRow(index)->GetName());
}

// The message names no scene, so finding no row is normal here and not logged.
void TabAreaSceneContentView::OnSourceRenamed(const std::wstring& previous, const std::wstring& now) {
  if (TabAreaSceneItemView* row = FindRow(previous))
    row->SetName(now);
}

void TabAreaSceneContentView::OnSceneItemAdded(const std::wstring& scene, const obs_proxy_ui::SceneItemInfo& item) {
  if (scene != scene_name_)
    return;
  list_view_->AddItemAt(new TabAreaSceneItemView(list_view_, scene_name_, item), 0, true);
  // The new row went in at index 0, so that is the one to select.
  if (item.selected)
    list_view_->SetItemSelected(0, true, true);
  Layout();
}

void TabAreaSceneContentView::OnSceneItemRemoved(const std::wstring& scene, const std::wstring& item) {
  const int index = FindItemOfScene(scene, item);
  if (index < 0)
    return;
  // Read before the removal, since the row is deleted on the next line.
  const bool was_selected = list_view_->GetItemAt(index)->IsSelected();
  delete list_view_->RemoveItemAt(index);
  // |index| now means the row after the removed one: taking B out of A B C leaves C at 1. When the
  // last row goes, nothing follows it and no new selection is asked for.
  if (!was_selected || index >= list_view_->GetItemCount())
    return;
  // The selection passes to the item that moved up into the removed place.
  base::MessageLoop::current()->PostTask(
      FROM_HERE_WITH_EXPLICIT_FUNCTION("TabAreaSceneContentView::OnSceneItemRemove"),
      base::Bind(&TabAreaSceneContentView::SelectOnlyItemAt, weak_factory_.GetWeakPtr(), index));
}

void TabAreaSceneContentView::OnSceneItemSelected(const std::wstring& scene, const std::wstring& item) {
  const int index = FindItemOfScene(scene, item);
  if (index < 0)
    return;
  // Marked as the engine's change, so OnSelectedChanged sends no command for it.
  list_view_->SetItemSelected(index, true, true);
  ScrollSelectedRowToVisible();
}

void TabAreaSceneContentView::OnSceneItemDeselected(const std::wstring& scene, const std::wstring& item) {
  const int index = FindItemOfScene(scene, item);
  if (index >= 0)
    list_view_->SetItemSelected(index, false, true);
}

void TabAreaSceneContentView::OnSceneItemsReordered(const std::wstring& scene,
                                                    const std::vector<std::wstring>& items) {
  // During a drag OnItemMoved sends an order for each reported move. Applying the answers would
  // pull rows from under the pointer, so the order on screen stands until the drag is over.
  if (scene != scene_name_ || list_view_->is_dragging())
    return;
  LOG_IF(ERROR, static_cast<int>(items.size()) != list_view_->GetItemCount())
      << "Check failed: (int)item_names.size() == list_view_->GetItemCount(). ";
  // The next place to fill; rows above it are final. With rows A B C and the order C, A, B, C goes
  // to 0, then A and B already stand at 1 and 2.
  int position = 0;
  for (const std::wstring& name : items) {
    const int index = list_view_->FindItem(base::WideToUTF16(name), 0);
    if (index < 0) {
      LOG(ERROR) << "Check failed: false. ";
      // An unknown name takes up no place: for X, Y, Z without a row for Y, X goes to 0 and Z to
      // 1.
      continue;
    }
    list_view_->MoveItem(list_view_->GetItemAt(index), position++, true);
  }
  list_view_->Layout();
  // The selected row may have been moved out of sight.
  ScrollSelectedRowToVisible();
}

void TabAreaSceneContentView::OnSceneItemVisibleChanged(const std::wstring& scene, const std::wstring& item,
                                                        bool visible) {
  const int index = FindItemOfScene(scene, item);
  if (index >= 0)
    GetRow(index)->SetVisibleState(visible);
}

void TabAreaSceneContentView::OnSceneItemLockChanged(const std::wstring& scene, const std::wstring& item,
                                                     bool locked) {
  const int index = FindItemOfScene(scene, item);
  if (index >= 0)
    GetRow(index)->SetLockState(locked);
}

void TabAreaSceneContentView::Observe(int type, const NotificationSource& source,
                                      const NotificationDetails& details) {
  // The registration takes commands from all sources, so several panes can hear the same one. Only
  // a visible pane acts, which keeps a command from reaching items of a hidden scene.
  if (type != orvelle::NOTIFICATION_SCENEITEM_COMMAND || !visible())
    return;
  const orvelle::SceneItemCommandDetails* command =
      orvelle::GetDetails<orvelle::NOTIFICATION_SCENEITEM_COMMAND>(details);
  TabAreaSceneItemView* selected = GetSelectedRow();
  // Without a selected row the command has no target and is dropped.
  if (command && selected)
    ExecuteSceneItemCommand(command->command_id, selected->GetName());
}

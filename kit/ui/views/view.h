#ifndef UI_VIEWS_VIEW_H_
#define UI_VIEWS_VIEW_H_

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/strings/string16.h"
#include "ui/base/accelerators/accelerator.h"
#include "ui/base/dragdrop/os_exchange_data.h"
#include "ui/base/events/event.h"
#include "ui/base/ui_base_types.h"
#include "ui/gfx/insets.h"
#include "ui/gfx/native_widget_types.h"
#include "ui/gfx/point.h"
#include "ui/gfx/rect.h"
#include "ui/gfx/size.h"

namespace gfx {
class Canvas;
class Path;
}

namespace ui {
class NativeTheme;
class ThemeProvider;
}

namespace views {

class Background;
class Border;
class ContextMenuController;
class FocusManager;
class LayoutManager;
class Painter;
class Widget;

// A rectangle in a tree of views: it paints itself and its children, lays
// its children out, and takes mouse and key events. Bounds are in the
// parent's coordinates. A view owns its children (unless a child is owned
// by its client) and its background, border, focus painter and layout
// manager.
//
// Views are not thread safe: use them on the UI thread only.
class View : public ui::AcceleratorTarget, public ui::EventHandler {
 public:
  typedef std::vector<View*> Views;

  struct ViewHierarchyChangedDetails {
    ViewHierarchyChangedDetails() = default;
    ViewHierarchyChangedDetails(bool is_add, View* parent, View* child, View* move_view)
        : is_add(is_add), parent(parent), child(child), move_view(move_view) {}
    bool is_add = false;
    // The view the child was added to or removed from.
    View* parent = nullptr;
    View* child = nullptr;
    // The other parent when the child moves between parents.
    View* move_view = nullptr;
  };

  // The class name returned by View::GetClassName.
  static const char kViewClassName[];

  View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;
  ~View() override;

  // Tree operations -----------------------------------------------------------
  // The parent does not delete a view owned by its client.
  void set_owned_by_client() { owned_by_client_ = true; }
  bool owned_by_client() const { return owned_by_client_; }

  Widget* GetWidget();
  virtual const Widget* GetWidget() const;

  // Adds |view| last (or at |index|); a view with another parent is moved.
  void AddChildView(View* view);
  void AddChildViewAt(View* view, int index);
  void ReorderChildView(View* view, int index);
  // Removes |view| without deleting it.
  void RemoveChildView(View* view);
  void RemoveAllChildViews(bool delete_children);

  int child_count() const { return static_cast<int>(children_.size()); }
  bool has_children() const { return !children_.empty(); }
  const View* child_at(int index) const { return children_[index]; }
  View* child_at(int index) { return children_[index]; }
  View* parent() { return parent_; }
  const View* parent() const { return parent_; }
  // Whether |view| is this view or one of its descendants.
  bool Contains(const View* view) const;
  // -1 when |view| is not a child.
  int GetIndexOf(const View* view) const;

  // Size and disposition ------------------------------------------------------
  void SetBounds(int x, int y, int width, int height);
  void SetBoundsRect(const gfx::Rect& bounds);
  void SetSize(const gfx::Size& size);
  void SetPosition(const gfx::Point& position);
  void SetX(int x);
  void SetY(int y);

  const gfx::Rect& bounds() const { return bounds_; }
  int x() const { return bounds_.x(); }
  int y() const { return bounds_.y(); }
  int width() const { return bounds_.width(); }
  int height() const { return bounds_.height(); }
  const gfx::Size& size() const { return bounds_.size(); }

  // The local bounds less the insets.
  gfx::Rect GetContentsBounds() const;
  gfx::Rect GetLocalBounds() const;
  // The border's insets.
  virtual gfx::Insets GetInsets() const;
  // The part of the view not clipped by its ancestors, in its own
  // coordinates; empty when not drawn.
  gfx::Rect GetVisibleBounds() const;
  gfx::Rect GetBoundsInScreen() const;

  virtual gfx::Size GetPreferredSize();
  virtual int GetBaseline() const;
  void SizeToPreferredSize();
  virtual gfx::Size GetMinimumSize();
  virtual gfx::Size GetMaximumSize();
  virtual int GetHeightForWidth(int width);

  // Asks the enclosing scroll views to bring |rect| (in this view's
  // coordinates) into sight; by default the parent is asked.
  virtual void ScrollRectToVisible(const gfx::Rect& rect);

  virtual void SetVisible(bool visible);
  bool visible() const { return visible_; }
  // Visible, and so are all ancestors up to a widget's root.
  virtual bool IsDrawn() const;

  void SetEnabled(bool enabled);
  bool enabled() const { return enabled_; }

  // Layout ------------------------------------------------------------------
  // Lays the children out (through the layout manager if any), then asks
  // each child to lay itself out.
  virtual void Layout();
  // Marks this view and its ancestors for layout at the next chance.
  void InvalidateLayout();
  LayoutManager* GetLayoutManager() const { return layout_manager_.get(); }
  // Takes ownership of |layout|.
  void SetLayoutManager(LayoutManager* layout);

  // Attributes --------------------------------------------------------------
  virtual const char* GetClassName() const;
  View* GetAncestorWithClassName(const std::string& name);
  // The first descendant (or self) with |id|.
  const View* GetViewByID(int id) const;
  View* GetViewByID(int id);
  int id() const { return id_; }
  void set_id(int id) { id_ = id; }
  void SetGroup(int gid);
  int GetGroup() const { return group_; }
  virtual bool IsGroupFocusTraversable() const { return true; }
  void GetViewsInGroup(int group, Views* views);
  virtual View* GetSelectedViewForGroup(int group);

  // Coordinate conversion ---------------------------------------------------
  static void ConvertPointToTarget(const View* source, const View* target, gfx::Point* point);
  static void ConvertRectToTarget(const View* source, const View* target, gfx::Rect* rect);
  static void ConvertPointToWidget(const View* src, gfx::Point* point);
  static void ConvertPointFromWidget(const View* dest, gfx::Point* p);
  static void ConvertPointToScreen(const View* src, gfx::Point* point);
  static void ConvertPointFromScreen(const View* dst, gfx::Point* point);
  gfx::Rect ConvertRectToParent(const gfx::Rect& rect) const;
  gfx::Rect ConvertRectToWidget(const gfx::Rect& rect) const;

  // Painting ----------------------------------------------------------------
  virtual void SchedulePaint();
  virtual void SchedulePaintInRect(const gfx::Rect& r);
  // Paints the view and its children, clipped to its bounds: save,
  // translate, OnPaint (background, border), children, focus painter,
  // restore.
  virtual void Paint(gfx::Canvas* canvas);

  // Takes ownership.
  void set_background(Background* b);
  const Background* background() const { return background_.get(); }
  Background* background() { return background_.get(); }
  void set_border(Border* b);
  const Border* border() const { return border_.get(); }
  Border* border() { return border_.get(); }
  // Painted over the view while it has focus (null for none). Takes
  // ownership.
  void SetFocusPainter(Painter* focus_painter);

  ui::ThemeProvider* GetThemeProvider() const;
  const ui::NativeTheme* GetNativeTheme() const;

  // Mirroring (never: the UI is left-to-right) ------------------------------
  int GetMirroredX() const { return x(); }
  int GetMirroredXInView(int x) const { return x; }
  gfx::Rect GetMirroredBounds() const { return bounds_; }

  // Input -------------------------------------------------------------------
  // The deepest visible descendant whose hit test accepts the point (in
  // this view's coordinates), or this view.
  View* GetEventHandlerForPoint(const gfx::Point& point);
  virtual View* GetEventHandlerForRect(const gfx::Rect& rect);
  virtual View* GetTooltipHandlerForPoint(const gfx::Point& point);
  // The cursor over this view; kNullCursor lets the parent decide.
  virtual gfx::NativeCursor GetCursor(const ui::MouseEvent& event);
  bool HitTestPoint(const gfx::Point& point) const;
  virtual bool HitTestRect(const gfx::Rect& rect) const;
  // Whether the view's mask decides hits (and GetHitTestMask gives it).
  virtual bool HasHitTestMask() const { return false; }
  virtual void GetHitTestMask(gfx::Path* mask) const {}

  // True from OnMousePressed: this view gets the drags and the release.
  virtual bool OnMousePressed(const ui::MouseEvent& event);
  virtual bool OnMouseDragged(const ui::MouseEvent& event);
  virtual void OnMouseReleased(const ui::MouseEvent& event);
  // The view lost the mouse before the release.
  virtual void OnMouseCaptureLost();
  virtual void OnMouseMoved(const ui::MouseEvent& event);
  virtual void OnMouseEntered(const ui::MouseEvent& event);
  virtual void OnMouseExited(const ui::MouseEvent& event);
  virtual bool OnKeyPressed(const ui::KeyEvent& event);
  virtual bool OnKeyReleased(const ui::KeyEvent& event);
  // True when handled; unhandled wheels go on to the parent.
  virtual bool OnMouseWheel(const ui::MouseWheelEvent& event);

  // ui::EventHandler: turns events into the On* calls above.
  void OnKeyEvent(ui::KeyEvent* event) override;
  void OnMouseEvent(ui::MouseEvent* event) override;

  // Called by the root view; they add the kit's context-menu handling.
  bool ProcessMousePressed(const ui::MouseEvent& event);
  bool ProcessMouseDragged(const ui::MouseEvent& event);
  void ProcessMouseReleased(const ui::MouseEvent& event);

  // Accelerators ------------------------------------------------------------
  virtual void AddAccelerator(const ui::Accelerator& accelerator);
  virtual void RemoveAccelerator(const ui::Accelerator& accelerator);
  virtual void ResetAccelerators();
  bool AcceleratorPressed(const ui::Accelerator& accelerator) override;
  bool CanHandleAccelerators() const override;

  // Focus -------------------------------------------------------------------
  virtual bool HasFocus() const;
  View* GetNextFocusableView() { return next_focusable_view_; }
  View* GetPreviousFocusableView() { return previous_focusable_view_; }
  void SetNextFocusableView(View* view);
  void set_focusable(bool focusable) { focusable_ = focusable; }
  bool focusable() const { return focusable_; }
  // Focusable, enabled and drawn.
  virtual bool IsFocusable() const;
  FocusManager* GetFocusManager();
  const FocusManager* GetFocusManager() const;
  virtual void RequestFocus();
  // True for keys the view wants before Tab traversal and accelerators.
  virtual bool SkipDefaultKeyEventProcessing(const ui::KeyEvent& event) { return false; }

  // Tooltips ----------------------------------------------------------------
  virtual bool GetTooltipText(const gfx::Point& p, base::string16* tooltip) const;
  // Where the tooltip shows, in this view's coordinates.
  virtual bool GetTooltipTextOrigin(const gfx::Point& p, gfx::Point* loc) { return false; }

  // Context menus -----------------------------------------------------------
  void set_context_menu_controller(ContextMenuController* controller) {
    context_menu_controller_ = controller;
  }
  ContextMenuController* context_menu_controller() { return context_menu_controller_; }
  // |p| in screen coordinates.
  void ShowContextMenu(const gfx::Point& p, ui::MenuSourceType source_type);

  // Drag and drop -----------------------------------------------------------
  // The formats (OSExchangeData::Format bits) the view accepts as a drop.
  virtual bool GetDropFormats(int* formats, std::set<std::string>* custom_formats);
  virtual bool AreDropTypesRequired() { return false; }
  virtual bool CanDrop(const ui::OSExchangeData& data) { return false; }
  virtual void OnDragEntered(const ui::DropTargetEvent& event) {}
  // The drag operations (ui::DragDropTypes) the view would perform.
  virtual int OnDragUpdated(const ui::DropTargetEvent& event);
  virtual void OnDragExited() {}
  virtual int OnPerformDrop(const ui::DropTargetEvent& event);

  // Notifications -----------------------------------------------------------
  // Enter and exit also fire when the mouse moves between this view and its
  // descendants' outline only.
  void set_notify_enter_exit_on_child(bool notify) { notify_enter_exit_on_child_ = notify; }
  bool notify_enter_exit_on_child() const { return notify_enter_exit_on_child_; }
  void SetNotifyWhenVisibleBoundsInRootChanges(bool value);
  // Called when the visible part of the view (in the root) changed.
  virtual void OnVisibleBoundsChanged() {}

  // Called by the widget when the theme changed (themed views refresh).
  void PropagateThemeChanged();
  void PropagateNativeThemeChanged(const ui::NativeTheme* theme);
  // Called by the widget when it is shown or hidden.
  void PropagateVisibilityNotifications(View* start, bool is_visible);

 protected:
  // Size and disposition ------------------------------------------------------
  virtual void OnBoundsChanged(const gfx::Rect& previous_bounds) {}
  // Tells the parent chain that this view's preferred size changed.
  virtual void PreferredSizeChanged();
  virtual void ChildPreferredSizeChanged(View* child) {}
  virtual bool NeedsNotificationWhenVisibleBoundsChange() const;
  virtual void OnEnabledChanged();

  // Tree operations ---------------------------------------------------------
  // Called on every view of the added or removed subtree and on the
  // parent chain.
  virtual void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {}
  virtual void VisibilityChanged(View* starting_from, bool is_visible) {}
  // The view's native view (widget) changed.
  virtual void NativeViewHierarchyChanged() {}

  // Painting ----------------------------------------------------------------
  // Background then border, unless overridden.
  virtual void OnPaint(gfx::Canvas* canvas);
  virtual void OnPaintBackground(gfx::Canvas* canvas);
  virtual void OnPaintBorder(gfx::Canvas* canvas);
  virtual void PaintChildren(gfx::Canvas* canvas);

  // Theme -------------------------------------------------------------------
  virtual void OnThemeChanged() {}
  virtual void OnNativeThemeChanged(const ui::NativeTheme* theme) {}

  // Focus -------------------------------------------------------------------
  virtual void OnFocus();
  virtual void OnBlur();
  // Focus moved to or from this view (called by the focus manager).
  friend class FocusManager;
  virtual void Focus();
  virtual void Blur();

  bool needs_layout() const { return needs_layout_; }

 private:
  friend class RootView;
  friend class Widget;

  void DoRemoveChildView(View* view, bool update_focus_cycle, bool delete_removed_view,
                         View* new_parent);
  void PropagateRemoveNotifications(View* old_parent, View* new_parent);
  void PropagateAddNotifications(const ViewHierarchyChangedDetails& details);
  void ViewHierarchyChangedImpl(bool register_accelerators,
                                const ViewHierarchyChangedDetails& details);
  void PropagateNativeViewHierarchyChanged();
  void VisibilityChangedImpl(View* starting_from, bool is_visible);
  void BoundsChanged(const gfx::Rect& previous_bounds);
  void InitFocusSiblings(View* view, int index);
  void RegisterPendingAccelerators();
  void UnregisterAccelerators(bool leave_data_intact);
  // Registers views that want visible-bounds notifications with the root.
  void RegisterForVisibleBoundsNotification();
  void UnregisterForVisibleBoundsNotification();
  void AddDescendantToNotify(View* view);
  void RemoveDescendantToNotify(View* view);
  // Tells the listed descendants that their visible bounds may have moved.
  void NotifyVisibleBoundsChanges();
  bool ConvertPointForAncestor(const View* ancestor, gfx::Point* point) const;
  bool ConvertPointFromAncestor(const View* ancestor, gfx::Point* point) const;

  View* parent_ = nullptr;
  Views children_;
  bool owned_by_client_ = false;
  int id_ = 0;
  int group_ = -1;
  gfx::Rect bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  bool notify_enter_exit_on_child_ = false;
  bool registered_for_visible_bounds_notification_ = false;
  bool needs_layout_ = true;
  bool focusable_ = false;
  std::unique_ptr<Views> descendants_to_notify_;
  std::unique_ptr<LayoutManager> layout_manager_;
  std::unique_ptr<Background> background_;
  std::unique_ptr<Border> border_;
  std::unique_ptr<Painter> focus_painter_;
  View* next_focusable_view_ = nullptr;
  View* previous_focusable_view_ = nullptr;
  std::unique_ptr<std::vector<ui::Accelerator>> accelerators_;
  size_t registered_accelerator_count_ = 0;
  FocusManager* accelerator_focus_manager_ = nullptr;
  ContextMenuController* context_menu_controller_ = nullptr;
};

}  // namespace views

#endif  // UI_VIEWS_VIEW_H_

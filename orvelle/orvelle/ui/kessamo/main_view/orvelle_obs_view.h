// The contents of the live-streaming mode's main window, which has no
// system title bar: the title bar on top; below it the tab area on the
// left and the centre column (top toolbar, preview, bottom toolbar); the
// status bar at the bottom; the novice guide's place over all of it.
// The view owns the tray icon, runs the global hotkeys and the room's
// state changes as commands, takes files and text dropped on the preview
// as new sources, and keeps the window's last bounds in the user's
// preferences. Closing the window (its close button, the window manager)
// asks the application what closing means; only the exit routine closes it
// for good, which shuts the application object down.
//
// UI thread only.
#pragma once

#include <memory>

#include "base/memory/ref_counted.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/kessamo/main_view/main_view_geometry.h"
#include "ui/gfx/rect.h"

class KessamoPreviewView;
class KessamoStatusBarView;
class KessamoTopToolbarView;
class MainViewDropTarget;
class MainViewMeleeObserver;
class MainViewRoomEvents;
class MainViewRoomMessages;
class MainViewTray;
class NoviceGuideMainView;
class OrvelleCommandOwner;
class PrefRegistrySimple;
class TabAreaView;
class TitleBarView;
class ToolBarView;

namespace orvelle {
class GlobalHotkeyRegistrar;
}

namespace ui {
class ViewProp;
}

class OrvelleOBSView : public OrvelleWidgetDelegate, public FrameHitTestDelegate {
 public:
  static const char kViewClassName[];
  // The window properties that lead from the main window to this view and
  // to the user's profile.
  static const char kViewProperty[];
  static const char kProfileProperty[];

  // Creates the main window, restores its last bounds (or sizes it so that
  // the preview reaches 1280 x 720 where the screen allows) and shows it.
  static OrvelleOBSView* CreateAndShow();

  static void RegisterProfilePrefs(PrefRegistrySimple* registry);

  OrvelleOBSView(const OrvelleOBSView&) = delete;
  OrvelleOBSView& operator=(const OrvelleOBSView&) = delete;

  gfx::Rect GetPreviewBoundsInScreen();
  // Lets the next close of the window go through: the program is ending.
  void AllowClose() { close_allowed_ = true; }
  bool close_allowed() const { return close_allowed_; }

  TitleBarView* title_bar() { return title_bar_; }
  TabAreaView* tab_area() { return tab_area_; }
  KessamoPreviewView* preview() { return preview_; }
  ToolBarView* toolbar() { return toolbar_; }
  KessamoStatusBarView* status_bar() { return status_bar_; }
  views::View* contents() { return contents_; }
  NoviceGuideMainView* novice_guide() { return novice_guide_; }
  // Steps 0 and 1 cover the contents with the first-run guide; any other
  // step shows them again. The guide then takes the step.
  void SetNoviceGuideStep(int step);
  KessamoTopToolbarView* top_toolbar() { return top_toolbar_; }
  views::View* preview_slot() { return preview_slot_; }
  MainViewTray* tray() { return tray_.get(); }

  // views::WidgetDelegate:
  bool CanResize() const override;
  bool CanMaximize() const override;
  views::ClientView* CreateClientView(views::Widget* widget) override;
  views::NonClientFrameView* CreateNonClientFrameView(views::Widget* widget) override;

  // views::View:
  const char* GetClassName() const override;
  gfx::Size GetPreferredSize() override;
  gfx::Size GetMinimumSize() override;
  views::View* GetEventHandlerForRect(const gfx::Rect& rect) override;
  bool CanDrop(const ui::OSExchangeData& data) override;
  int OnDragUpdated(const ui::DropTargetEvent& event) override;
  int OnPerformDrop(const ui::DropTargetEvent& event) override;

  // views::WidgetObserver:
  void OnWidgetBoundsChanged(views::Widget* widget, const gfx::Rect& new_bounds) override;
  void OnWidgetVisibilityChanged(views::Widget* widget, bool visible) override;
  void OnWidgetDestroying(views::Widget* widget) override;

  // FrameHitTestDelegate:
  int NonClientHitTest(const gfx::Point& point) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnPaint(gfx::Canvas* canvas) override;
  void OnBoundsChanged(const gfx::Rect& previous_bounds) override;

 private:
  OrvelleOBSView();
  ~OrvelleOBSView() override;

  void InitViews();
  main_view::ChildSizes CurrentChildSizes();
  views::View* CreateCentreColumn();
  void CreateTray();
  // The engine's preview goes in once the window is on the screen, where
  // its native window can be placed.
  void AddPreview();
  // The window's bounds at start-up: the stored ones kept on the screen,
  // or the first start's size.
  gfx::Rect InitialBounds();
  gfx::Rect FirstStartBounds(const gfx::Rect& work_area);
  // The window's size for a contents size.
  gfx::Size WindowSizeFor(const gfx::Size& contents);
  void SaveBounds();
  void OnHotkeyPressed(int id);

  bool bounds_restored_ = false;
  TitleBarView* title_bar_ = nullptr;
  views::View* contents_ = nullptr;
  NoviceGuideMainView* novice_guide_ = nullptr;
  TabAreaView* tab_area_ = nullptr;
  KessamoTopToolbarView* top_toolbar_ = nullptr;
  views::View* preview_slot_ = nullptr;
  KessamoPreviewView* preview_ = nullptr;
  ToolBarView* toolbar_ = nullptr;
  KessamoStatusBarView* status_bar_ = nullptr;
  const gfx::ImageSkia* title_band_image_ = nullptr;
  bool close_allowed_ = false;
  std::unique_ptr<ui::ViewProp> view_property_;
  std::unique_ptr<ui::ViewProp> profile_property_;
  std::unique_ptr<MainViewRoomEvents> room_events_;
  std::unique_ptr<MainViewRoomMessages> room_messages_;
  std::unique_ptr<MainViewMeleeObserver> melee_observer_;
  std::unique_ptr<MainViewDropTarget> drop_target_;
  std::unique_ptr<orvelle::GlobalHotkeyRegistrar> hotkeys_;
  std::unique_ptr<MainViewTray> tray_;
  scoped_refptr<OrvelleCommandOwner> application_;
};

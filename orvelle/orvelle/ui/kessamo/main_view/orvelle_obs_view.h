// The contents of the live-streaming mode's main window: the preview in
// the middle and the bottom toolbar below it. The window's last bounds are
// kept in the user's preferences and restored on the next start. Closing
// the window (its close button, the window manager) asks the application
// what closing means; only the exit routine closes it for good, which
// shuts the application object down.
//
// UI thread only.
#pragma once

#include "base/memory/ref_counted.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "ui/gfx/rect.h"

class KessamoPreviewView;
class OrvelleCommandOwner;
class ToolBarView;
class PrefRegistrySimple;
class PrefService;

class OrvelleOBSView : public OrvelleWidgetDelegate {
 public:
  static const char kViewClassName[];

  // Creates the main window, restores its last bounds (or sizes it so that
  // the preview reaches 1280 x 720 where the screen allows) and shows it.
  static OrvelleOBSView* CreateAndShow();

  static void RegisterProfilePrefs(PrefRegistrySimple* registry);

  // Where a window of |stored| bounds goes: the size kept within
  // [|minimum|, |work_area| size], the origin kept on the work area. Empty
  // when nothing usable was stored.
  static gfx::Rect RestoredBounds(const gfx::Rect& stored, const gfx::Size& minimum,
                                  const gfx::Rect& work_area);

  OrvelleOBSView(const OrvelleOBSView&) = delete;
  OrvelleOBSView& operator=(const OrvelleOBSView&) = delete;

  gfx::Rect GetPreviewBoundsInScreen();
  // Lets the next close of the window go through: the program is ending.
  void AllowClose() { close_allowed_ = true; }
  bool close_allowed() const { return close_allowed_; }
  KessamoPreviewView* preview() { return preview_; }
  ToolBarView* toolbar() { return toolbar_; }
  views::View* preview_slot() { return preview_slot_; }
  views::View* toolbar_slot() { return toolbar_slot_; }

  // views::WidgetDelegate:
  bool CanResize() const override;
  bool CanMaximize() const override;
  views::ClientView* CreateClientView(views::Widget* widget) override;

  // views::View:
  const char* GetClassName() const override;
  gfx::Size GetPreferredSize() override;
  void Layout() override;

  // views::WidgetObserver:
  void OnWidgetBoundsChanged(views::Widget* widget, const gfx::Rect& new_bounds) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  OrvelleOBSView();
  ~OrvelleOBSView() override;

  void InitViews();
  // The engine's preview goes in once the window is on the screen, where
  // its native window can be placed.
  void AddPreview();
  // The stored bounds kept on the screen, or the first start's size.
  gfx::Rect InitialBounds();
  // The bottom toolbar's height, at least its slot's minimum.
  int ToolbarHeight();
  void SaveBounds();

  bool bounds_restored_ = false;
  views::View* preview_slot_ = nullptr;
  views::View* toolbar_slot_ = nullptr;
  KessamoPreviewView* preview_ = nullptr;
  ToolBarView* toolbar_ = nullptr;
  bool close_allowed_ = false;
  scoped_refptr<OrvelleCommandOwner> application_;
};

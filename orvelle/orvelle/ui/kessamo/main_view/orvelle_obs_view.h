// The contents of the live-streaming mode's main window: the preview in
// the middle and the bottom toolbar below it. The window's last bounds are
// kept in the user's preferences and restored on the next start; closing
// the window for good shuts the application object down.
//
// UI thread only.
#pragma once

#include "base/memory/ref_counted.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "ui/gfx/rect.h"

class OrvelleCommandOwner;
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
  views::View* preview_slot() { return preview_slot_; }
  views::View* toolbar_slot() { return toolbar_slot_; }

  // views::WidgetDelegate:
  bool CanResize() const override;
  bool CanMaximize() const override;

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
  // The stored bounds kept on the screen, or the first start's size.
  gfx::Rect InitialBounds();
  void SaveBounds();

  bool bounds_restored_ = false;
  views::View* preview_slot_ = nullptr;
  views::View* toolbar_slot_ = nullptr;
  scoped_refptr<OrvelleCommandOwner> application_;
};

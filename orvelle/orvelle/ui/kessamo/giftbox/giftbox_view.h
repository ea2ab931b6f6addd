// The gift box window: the paid gifts collected by GiftboxPresenter in two
// tabs, the ranking of givers with the total (tab 0) and the single gift
// events (tab 1). A titled top-level window, one at a time; the toolbar
// follows its opening and closing through notifications 68 and 69. UI
// thread only.
#pragma once

#include "orvelle/orvelle/ui/controls/navigation_bar.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"

class GiftboxRankingView;
class GiftboxRecordsView;

class GiftboxView : public OrvelleWidgetDelegate, public NavigationBarDelegate {
 public:
  GiftboxView();
  ~GiftboxView() override;
  GiftboxView(const GiftboxView&) = delete;
  GiftboxView& operator=(const GiftboxView&) = delete;

  // The open window's contents, or null.
  static GiftboxView* GetShown();

  NavigationBar* tabs() { return tabs_; }
  GiftboxRankingView* ranking_view() { return ranking_view_; }
  GiftboxRecordsView* records_view() { return records_view_; }
  int ranking_tab_id() const { return ranking_tab_id_; }
  int records_tab_id() const { return records_tab_id_; }

  // views::WidgetDelegate:
  void WindowClosing() override;

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

  // NavigationBarDelegate:
  void OnTabSelected(int item_id) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  NavigationBar* tabs_ = nullptr;
  GiftboxRankingView* ranking_view_ = nullptr;
  GiftboxRecordsView* records_view_ = nullptr;
  int ranking_tab_id_ = -1;
  int records_tab_id_ = -1;
};

// Shows the gift box, or activates the one that is open.
void ShowGiftboxWindow();

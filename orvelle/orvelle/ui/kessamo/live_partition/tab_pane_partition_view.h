// One category of the live area chooser: its sub-areas as pages of 16
// capsule buttons with previous and next page buttons and a page label,
// and the category's tab item. UI thread only.
#pragma once

#include <vector>

#include "base/memory/weak_ptr.h"
#include "orvelle/orvelle/ui/controls/kessamo_navigation_bar_item.h"
#include "secret/public/live_streaming_service.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/view.h"

class KessamoCapsuleButton;
class KessamoLabel;
class LivePartitionDelegate;
class OrvelleImageButton;

// The size of one area button: eight glyphs of the primary font wide.
gfx::Size GetAreaButtonSize();

class TabPanePartitionView : public views::View, public views::ButtonListener {
 public:
  static constexpr int kButtonsPerPage = 16;

  TabPanePartitionView(const std::vector<secret::LiveStreamingService::AreaInfo>& areas,
                       LivePartitionDelegate* listener);
  ~TabPanePartitionView() override;

  // Fills the current page in a task posted to this thread, so that it runs
  // after the event that asked for it; with |move| the page becomes the
  // one holding the chosen area.
  void SetButtonData(bool move);
  // Marks the buttons of the page whose area is |id| (-1: the chosen one)
  // and reports them to the listener; whether one matched.
  bool SelectById(int id);

  int page() const { return page_; }
  int page_count() const;
  KessamoLabel* page_label() { return page_label_; }
  OrvelleImageButton* previous_button() { return previous_button_; }
  OrvelleImageButton* next_button() { return next_button_; }
  const std::vector<KessamoCapsuleButton*>& buttons() const { return buttons_; }

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void Build();
  void FillPage(bool move);

  std::vector<secret::LiveStreamingService::AreaInfo> areas_;
  std::vector<KessamoCapsuleButton*> buttons_;
  OrvelleImageButton* previous_button_ = nullptr;
  OrvelleImageButton* next_button_ = nullptr;
  KessamoLabel* page_label_ = nullptr;
  int page_ = 1;
  LivePartitionDelegate* listener_;
  base::WeakPtrFactory<TabPanePartitionView> weak_factory_{this};
};

// A category's tab: whenever it leaves the normal state its pane marks the
// chosen area, so the pane about to be shown has it marked.
class PartitionTabItem : public KessamoNavigationBarItem {
 public:
  PartitionTabItem(const base::string16& name, TabPanePartitionView* pane);

 protected:
  void OnStateChanged() override;

 private:
  TabPanePartitionView* pane_;
};

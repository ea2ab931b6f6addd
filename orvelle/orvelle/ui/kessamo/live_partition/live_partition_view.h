// The live area chooser's contents: the room's current area, up to three
// recently chosen areas, the search box, and every area by category in tabs
// of 16-button pages. Commit saves the choice through the user info
// service. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/callback.h"
#include "orvelle/orvelle/ui/controls/navigation_bar.h"
#include "orvelle/orvelle/ui/controls/orvelle_scroll_view.h"
#include "orvelle/orvelle/ui/controls/tarkami_search_list_view.h"
#include "orvelle/orvelle/ui/kessamo/live_partition/live_partition_presenter.h"
#include "ui/views/controls/button/button.h"

class KessamoCapsuleButton;
class KessamoLabel;
class KessamoSearchListView;
class OrvelleImageButton;
class OrvelleLabel;
class TabPanePartitionView;
class UserInfoService;

namespace secret {
class SecretCore;
}

namespace views {
class ImageView;
}


// Scrolls vertically: the window places GetScrollView().
class LivePartitionView : public OrvelleViewWithScrollbar,
                          public LivePartitionDelegate,
                          public views::ButtonListener,
                          public TarkamiSearchListViewDelegate,
                          public NavigationBarDelegate {
 public:
  static constexpr int kRecentAreaCount = 3;

  // What the chooser works with; empty members come from the process.
  struct Dependencies {
    secret::SecretCore* secret_core = nullptr;
    // Saves (title, area id, area name).
    base::Callback<void(const std::string&, int, const std::string&)> update_room_info;
    // Asks for the area list (notification 75 or 76 follows).
    base::Closure request_area_list;
    base::Callback<bool()> is_colive_idle;
    // Shows a message box (title id, message id) over the chooser.
    base::Callback<void(int, int)> show_message;
  };

  explicit LivePartitionView(Dependencies dependencies);
  ~LivePartitionView() override;
  LivePartitionView(const LivePartitionView&) = delete;
  LivePartitionView& operator=(const LivePartitionView&) = delete;

  // Saves the choice; false (with a message) when nothing was saved.
  bool Commit();

  LivePartitionPresenter* presenter() { return presenter_.get(); }
  OrvelleLabel* current_area_label() { return current_area_label_; }
  const std::vector<KessamoCapsuleButton*>& recent_buttons() const { return recent_buttons_; }
  int recent_badge(int index) const { return recent_badges_[index]; }
  KessamoSearchListView* search_box() { return search_box_; }
  OrvelleImageButton* search_button() { return search_button_; }
  NavigationBar* tabs() { return tabs_; }
  const std::vector<std::pair<NavigationBarItem*, TabPanePartitionView*>>& panes() const { return panes_; }
  views::View* loading_view() { return loading_view_; }
  KessamoLabel* loading_label() { return loading_label_; }
  views::View* tab_container() { return tab_container_; }

  // LivePartitionDelegate:
  void OnMyChooseAreaReady(const std::vector<ChannelInfo>& areas) override;
  void OnAreaListReady() override;
  void OnAreaListFailed() override;
  void OnAreaSelected(const ChannelInfo& area) override;
  int GetChosenAreaId() override;
  void SetChosenAreaName(int id, const std::u16string& name) override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // TarkamiSearchListViewDelegate:
  void OnItemSelected(TarkamiSearchListView* sender, const base::string16& text, int value1,
                      int value2) override;
  void ContentsChanged(TarkamiSearchListView* sender, const base::string16& text) override;
  void OnDropDownClosed(TarkamiSearchListView* sender) override;

  // NavigationBarDelegate:
  void OnTabSelected(int item_id) override {}

  // views::View:
  bool OnMousePressed(const ui::MouseEvent& event) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void PaintChildren(gfx::Canvas* canvas) override;

 private:
  void Build();
  // Marks the recent buttons of |id| chosen; with |refresh_panes| every
  // pane marks the chosen area again.
  void MarkRecentArea(int id, bool refresh_panes);
  void SetSearchButtonHovered(bool hovered);

  Dependencies dependencies_;
  int chosen_area_id_ = -1;
  int room_area_id_ = -1;
  std::unique_ptr<LivePartitionPresenter> presenter_;
  OrvelleLabel* current_area_label_ = nullptr;
  std::vector<KessamoCapsuleButton*> recent_buttons_;
  int recent_badges_[kRecentAreaCount] = {0, 0, 0};
  KessamoSearchListView* search_box_ = nullptr;
  OrvelleImageButton* search_button_ = nullptr;
  views::View* tab_container_ = nullptr;
  NavigationBar* tabs_ = nullptr;
  views::View* loading_view_ = nullptr;
  views::ImageView* loading_image_ = nullptr;
  KessamoLabel* loading_label_ = nullptr;
  KessamoLabel* hint_label_ = nullptr;
  std::vector<std::pair<NavigationBarItem*, TabPanePartitionView*>> panes_;
};

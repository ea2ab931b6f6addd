// The settings window: a tab strip on the left with one settings page per
// tab, OK and Cancel under them. OK validates every page, then lets the
// presenter save and apply the changes; Cancel and every other way of
// closing keep the stored preferences and put the overlay back to them. At
// most one window is open; opening it again switches its page. UI thread
// only.
#pragma once

#include <memory>
#include <vector>

#include "base/memory/weak_ptr.h"
#include "orvelle/orvelle/ui/controls/navigation_bar.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_presenter.h"
#include "ui/views/controls/button/button.h"

class KessamoLabelButton;
class SettingsPageView;
class SettingsPresenterImpl;

namespace views {
class View;
}

// Opens the window over |parent|'s window on page |page_index| (0 output,
// 1 audio, 2 hotkeys, 3 overlay and speech, 4 general), or brings the open
// one forward on that page.
void ShowSettingsDialog(views::View* parent, int page_index);

class SettingsFrameView : public OrvelleWidgetDelegate,
                          public views::ButtonListener,
                          public NavigationBarDelegate,
                          public SettingsFrameKindView {
 public:
  static constexpr int kPageOutput = 0;
  static constexpr int kPageAudio = 1;
  static constexpr int kPageHotkey = 2;
  static constexpr int kPageDanmaku = 3;
  static constexpr int kPageGeneral = 4;
  static constexpr int kPageCdnLine = 5;

  explicit SettingsFrameView(int start_page);
  ~SettingsFrameView() override;
  SettingsFrameView(const SettingsFrameView&) = delete;
  SettingsFrameView& operator=(const SettingsFrameView&) = delete;

  // The open window, or null.
  static SettingsFrameView* current();

  void SelectPage(int index);
  // The page list index of the selected tab; -1 when none is.
  int GetSelectedPage() const;
  int page_count() const { return static_cast<int>(pages_.size()); }
  SettingsPageView* page(int index) const { return pages_[index]; }
  NavigationBar* tab_strip() const { return tab_strip_; }
  KessamoLabelButton* ok_button() const { return ok_button_; }
  KessamoLabelButton* cancel_button() const { return cancel_button_; }
  SettingsPresenterImpl* presenter() const { return presenter_.get(); }

  // SettingsFrameKindView:
  void CollectOrSaveChanges(bool check_only, int* flags) override;
  void SaveNormalChanges() override;
  bool ConfirmRestart() override;
  void ShowColiveBusyNotice() override;
  void OnCdnLinesReady(bool ok, const CdnLineList& lines) override;

  // views::WidgetDelegate:
  ui::ModalType GetModalType() const override;
  void WindowClosing() override;

  // views::View:
  gfx::Size GetPreferredSize() override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // NavigationBarDelegate:
  void OnTabSelected(int item_id) override {}

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  void InitViews();
  void AddPage(SettingsPageView* page, int tab_text_id);
  void OnOkPressed();

  NavigationBar* tab_strip_ = nullptr;
  KessamoLabelButton* ok_button_ = nullptr;
  KessamoLabelButton* cancel_button_ = nullptr;
  std::vector<SettingsPageView*> pages_;
  std::vector<int> sub_views_tabbed_ids_;
  const int start_page_;
  bool applied_ = false;
  std::unique_ptr<SettingsPresenterImpl> presenter_;
  base::WeakPtrFactory<SettingsFrameView> weak_factory_{this};
};

#ifndef ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_PANEL_WINDOW_H_
#define ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_PANEL_WINDOW_H_

#include "orvelle/orvelle/kessamo/melee/melee_ui_observer.h"
#include "orvelle/orvelle/ui/controls/navigation_bar.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "base/memory/weak_ptr.h"
#include "secret/public/live_streaming_service.h"
#include "ui/views/controls/button/button.h"

class MeleeRecordListView;
class MeleeTaskListView;
class MeleeTextImageButton;
class OrvelleImageButton;
class KessamoTextButton;

namespace secret {
class SecretCore;
}

namespace views {
class Label;
}

// The streamer's battle home: the season, the rank and statistics, the
// tasks and records in tabs, the activity and rules pages, and the daily
// match button that starts or cancels matching. Over the main window, which
// stays usable beside it (its menus, the live button), dragged by its
// background. At most one.
class MeleePanelView : public OrvelleWidgetDelegate,
                       public FrameHitTestDelegate,
                       public NavigationBarDelegate,
                       public kessamo::MeleeUIObserver,
                       public views::ButtonListener {
 public:
  using Entry = secret::LiveStreamingService::BattlePanelEntryInfo;

  // |core| null: the program's service core.
  explicit MeleePanelView(const Entry& entry, secret::SecretCore* core = nullptr);
  ~MeleePanelView() override;

  static MeleePanelView* current();

  MeleeTextImageButton* match_button() { return match_button_; }
  MeleeTextImageButton* activity_button() { return activity_button_; }
  views::Label* banner_label() { return banner_label_; }
  views::Label* daily_label() { return daily_label_; }
  NavigationBar* tabs() { return tabs_; }
  MeleeTaskListView* task_list() { return task_list_; }
  MeleeRecordListView* record_list() { return record_list_; }
  // The tab ids; the task tab's is -1 without one.
  int task_tab() const { return task_tab_; }
  int info_tab() const { return info_tab_; }
  int record_tab() const { return record_tab_; }
  bool matching() const { return matching_; }
  const Entry& entry() const { return entry_; }

  void SetMatchButtonState(int state);

  // kessamo::MeleeUIObserver:
  void OnMeleeStatusChanged(int status) override;
  void OnMatchingCancelled() override;

  // views::WidgetDelegate:
  ui::ModalType GetModalType() const override;
  views::NonClientFrameView* CreateNonClientFrameView(views::Widget* widget) override;
  void WindowClosing() override;

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;
  void OnThemeChanged() override;

  // FrameHitTestDelegate:
  int NonClientHitTest(const gfx::Point& point) override;
  // NavigationBarDelegate:
  void OnTabSelected(int item_id) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  enum Tag { kTagActivity = 0, kTagRules = 1, kTagClose = 2, kTagMatch = 3 };

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  void Init();
  // The service core, null when there is none.
  secret::SecretCore* core();
  // A battle ended: the day's count and limit as the site now has them.
  void RequestEntry();
  void OnEntry(bool ok, int code, const std::string& message, const Entry& entry);
  void ShowDailyMatches();

  Entry entry_;
  secret::SecretCore* core_;
  bool matching_ = false;
  bool observing_ = false;
  MeleeTextImageButton* activity_button_ = nullptr;
  KessamoTextButton* rules_button_ = nullptr;
  OrvelleImageButton* close_button_ = nullptr;
  views::Label* caption_ = nullptr;
  views::Label* banner_label_ = nullptr;
  views::Label* dates_label_ = nullptr;
  NavigationBar* tabs_ = nullptr;
  MeleeTaskListView* task_list_ = nullptr;
  MeleeRecordListView* record_list_ = nullptr;
  int task_tab_ = -1;
  int info_tab_ = -1;
  int record_tab_ = -1;
  // The records were chosen before: choosing them again shows the battles
  // fought since.
  bool records_seen_ = false;
  // A battle ran since the panel opened or last asked for its entry.
  bool battle_seen_ = false;
  views::Label* daily_label_ = nullptr;
  MeleeTextImageButton* match_button_ = nullptr;
  base::WeakPtrFactory<MeleePanelView> weak_factory_{this};
};

// Opens the battle panel over |owner| with |entry|, or brings the open one
// to the front.
void ShowMeleePanelWindow(gfx::NativeView owner, const secret::LiveStreamingService::BattlePanelEntryInfo& entry);

#endif  // ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_PANEL_WINDOW_H_

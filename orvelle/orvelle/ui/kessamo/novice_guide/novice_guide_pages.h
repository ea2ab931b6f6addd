// The pages of the first-run guide. Each page, when shown, asks the guide
// controller for a trial source of its kind and fills its choices from
// that source; every edit goes to the source at once; the guide's main
// button asks the shown page to commit, which may refuse with a hint.
// UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/callback.h"
#include "base/memory/weak_ptr.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_observer.h"
#include "orvelle/orvelle/kessamo/sources_properties/common/game_adapter_presenter.h"
#include "orvelle/orvelle/ui/controls/navigation_bar.h"
#include "orvelle/orvelle/ui/controls/orvelle_combobox.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_presenter.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/game_window_selector_view.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/painter.h"
#include "ui/views/view.h"

class KessamoCombobox;
class KessamoLabel;
class PendingGameStart;
class KessamoLabelButton;
class SettingsPresenterImpl;

class MobileReceiverView;

class NoviceGuidePage : public views::View {
 public:
  // |shown|: whether this page is now the one shown.
  virtual void OnShown(bool shown) = 0;
  // False keeps the guide open; the page has shown why, or finishes the
  // commit off the UI thread and then commits again.
  virtual bool Commit() = 0;
  // What commits the page again, as its main button would, while it is
  // still the one shown; the guide's main view sets it.
  virtual void set_commit_again(const base::Closure& commit_again) { commit_again_ = commit_again; }

 protected:
  void CommitAgain() const {
    if (!commit_again_.is_null())
      commit_again_.Run();
  }

 private:
  base::Closure commit_again_;
};

// Display capture: a monitor list. On the drawing page an unchosen
// monitor refuses silently; on the game page it is accepted as it stands.
class ScreenTabView : public NoviceGuidePage, public views::ButtonListener, public OrvelleComboboxExDelegate {
 public:
  explicit ScreenTabView(bool on_drawing_page);

  void Refresh();
  KessamoCombobox* monitor_box() const { return monitor_box_; }

  void OnShown(bool shown) override;
  bool Commit() override;
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;
  void OnSelectedIndexChanged(OrvelleComboboxEx* sender) override;

 private:
  const bool on_drawing_page_;
  KessamoCombobox* monitor_box_;
  KessamoLabelButton* refresh_button_;
};

// Window capture: the open windows.
class WindowTabView : public NoviceGuidePage, public views::ButtonListener, public OrvelleComboboxExDelegate {
 public:
  WindowTabView();

  void Refresh();
  KessamoCombobox* window_box() const { return window_box_; }

  void OnShown(bool shown) override;
  bool Commit() override;
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;
  void OnSelectedIndexChanged(OrvelleComboboxEx* sender) override;

 private:
  KessamoCombobox* window_box_;
  KessamoLabelButton* refresh_button_;
};

// Game capture: the compact game window selector, whose game buttons show
// only the games whose window is open. A chosen game is kept as it needs
// (a window capture for a lobby client, then the game capture); without a
// game, the window chosen in the list.
class GameTabView : public NoviceGuidePage, public views::ButtonListener, public GameWindowSelectorDelegate {
 public:
  GameTabView();
  ~GameTabView() override;

  GameWindowSelectorView* selector() const { return selector_; }
  // The game the last commit kept; None after a window was chosen.
  GameId committed_game() const { return committed_game_; }

  void OnShown(bool shown) override;
  // A chosen game that does not run is started first; the commit is made
  // again once the start was asked for.
  bool Commit() override;
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;
  void OnGameSelected(GameId game) override;

 private:
  // The trial source's windows in the adapter's form.
  std::vector<StringListItem> GameWindows() const;
  void RefreshWindows();
  // Keeps the trial source of |type| for |spec|.
  void KeepSource(int type, const std::string& spec);

  std::unique_ptr<GameAdapterPresenter> adapter_;
  GameWindowSelectorView* selector_;
  std::unique_ptr<PendingGameStart> game_start_;
  GameId committed_game_ = GameId::None;
};

// The camera page (and the drawing page's camera sub-page): the video
// devices and their resolutions. The two differ only in their header.
class CameraTabView : public NoviceGuidePage, public OrvelleComboboxExDelegate {
 public:
  explicit CameraTabView(bool camera_page);

  KessamoCombobox* device_box() const { return device_box_; }
  KessamoCombobox* resolution_box() const { return resolution_box_; }

  void OnShown(bool shown) override;
  bool Commit() override;
  void OnSelectedIndexChanged(OrvelleComboboxEx* sender) override;

 private:
  void RefreshDevices();
  void RefreshResolutions();
  // Sets the device |id| unless it is the current one; the device box
  // waits disabled until the engine has applied it.
  void ApplyDevice(const std::string& id);
  void OnDeviceApplied();

  KessamoCombobox* device_box_;
  KessamoCombobox* resolution_box_;
};

// A page of sub-pages along a vertical strip: the game page (game, screen,
// window; kinds 3, 1, 2) and the drawing page (camera, window, screen;
// kinds 1, 2, 3). The chosen kind is the selected sub-page's.
class NoviceGuideSubTabPage : public NoviceGuidePage, public NavigationBarDelegate {
 public:
  enum Kind { kGamePage, kDrawingPage };
  explicit NoviceGuideSubTabPage(Kind kind);
  ~NoviceGuideSubTabPage() override;

  int chosen_kind() const { return chosen_kind_; }
  // The game kept by the game sub-page's last commit; None elsewhere.
  GameId committed_game() const;
  NavigationBar* strip() const { return strip_; }
  NoviceGuidePage* sub_page(int index) const { return sub_pages_[index]; }
  // The top of the sub-tab strip in this page's coordinates.
  int SubTabStripTop() const;

  void OnShown(bool shown) override;
  bool Commit() override;
  // Each sub-page commits again only while it is the chosen one.
  void set_commit_again(const base::Closure& commit_again) override;
  void OnTabSelected(int item_id) override;
  // views::View: the gradient behind the sub-tab column.
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  void CommitSubPageAgain(int index, const base::Closure& commit_again);

  NavigationBar* strip_;
  const SkColor gradient_top_;
  // Made on first paint.
  std::unique_ptr<views::Painter> gradient_;
  std::vector<NoviceGuidePage*> sub_pages_;
  std::vector<int> kinds_;
  std::vector<int> tab_ids_;
  GameTabView* game_tab_ = nullptr;
  int chosen_index_ = -1;
  int chosen_kind_ = 0;
};

// The phone page: a receiver source with its pairing panel; the phone's
// stream ends the guide by itself (the page has no main button).
class NoviceGuideMobileView : public NoviceGuidePage {
 public:
  NoviceGuideMobileView();
  ~NoviceGuideMobileView() override;

  MobileReceiverView* receiver_view() const { return receiver_view_; }

  void OnShown(bool shown) override;
  bool Commit() override { return false; }

 private:
  void OnPhoneStream();
  void OnReceiverState(bool connected);
  void OnMobileRemoved();

  MobileReceiverView* receiver_view_;
  base::WeakPtrFactory<NoviceGuideMobileView> weak_factory_{this};
};

// The audio devices page: microphone and speaker, saved as the engine's
// audio preferences. It has no trial source.
class AudioDeviceSettingsView : public NoviceGuidePage,
                                public SettingsAudioKindView,
                                public obs_proxy_ui::UIProxyObserver {
 public:
  AudioDeviceSettingsView();
  ~AudioDeviceSettingsView() override;

  // Always true.
  bool SaveChanges();
  KessamoCombobox* mic_box() const { return mic_box_; }
  KessamoCombobox* speaker_box() const { return speaker_box_; }

  void OnShown(bool shown) override;
  bool Commit() override { return SaveChanges(); }
  void AddDeviceItem(const std::string& source_name,
                     const base::string16& display_name,
                     const std::string& device_id) override;
  void OnAudioSourceActivated(obs_proxy::VolumeController* controller) override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  std::unique_ptr<SettingsPresenterImpl> presenter_;
  KessamoCombobox* mic_box_;
  KessamoCombobox* speaker_box_;
  KessamoLabel* mic_hint_;
  KessamoLabel* speaker_hint_;
  bool observing_ = false;
};

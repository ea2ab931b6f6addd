// The first-run guide over the main window's contents: a header image, a
// strip of five image tabs (game, phone, camera, drawing, audio devices), the page of the
// selected tab, a main button that commits the page and ends the guide,
// and a link to the tools tutorial. Hidden unless the guide is shown; the
// main view switches to it by step (0 show, 1 show again, 2 finish keeping
// the trial source, 3 skip removing it). UI thread only.
#pragma once

#include <memory>
#include <string>

#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_observer.h"
#include "orvelle/orvelle/ui/controls/navigation_bar.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/painter.h"
#include "ui/views/view.h"

class AudioDeviceSettingsView;
class KessamoLabelButton;
class KessamoTextButton;
class NoviceGuideMobileView;
class NoviceGuidePage;
class NoviceGuideSubTabPage;
class CameraTabView;

class NoviceGuideMainView : public views::View,
                            public views::ButtonListener,
                            public NavigationBarDelegate,
                            public obs_proxy_ui::UIProxyObserver {
 public:
  enum Tab { kGameTab = 0, kPhoneTab, kCameraTab, kDrawingTab, kAudioTab, kTabCount };

  NoviceGuideMainView();
  ~NoviceGuideMainView() override;

  void ShowPage(int step);

  bool built() const { return strip_ != nullptr; }
  NavigationBar* strip() const { return strip_; }
  KessamoLabelButton* main_button() const { return main_button_; }
  KessamoTextButton* link() const { return link_; }
  NoviceGuidePage* page(Tab tab) const { return pages_[tab]; }
  int tab_id(Tab tab) const { return tab_ids_[tab]; }
  // The tutorial page the link opens.
  static std::string TutorialUrl();

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;
  // NavigationBarDelegate:
  void OnTabSelected(int item_id) override;
  // obs_proxy_ui::UIProxyObserver:
  void OnSceneCollectionReady() override;
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void Layout() override;
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  void Build();
  void ShowGuide();
  void HideGuide();
  // The shown page's commit and its usage events; false keeps the guide.
  bool CommitShownPage();
  // The main button's press: the commit, then the guide's next step.
  void AcceptShownPage();
  // A page's commit made again, while |tab| is still shown.
  void CommitPageAgain(Tab tab);
  Tab SelectedTab() const;

  // Holds the grid; the decorations lie above it.
  views::View* contents_ = nullptr;
  views::View* decoration_right_ = nullptr;
  views::View* decoration_tabs_ = nullptr;
  views::View* decoration_left_ = nullptr;
  NavigationBar* strip_ = nullptr;
  KessamoLabelButton* main_button_ = nullptr;
  KessamoTextButton* link_ = nullptr;
  NoviceGuidePage* pages_[kTabCount] = {};
  int tab_ids_[kTabCount] = {-1, -1, -1, -1, -1};
  bool observing_ = false;
  // The bottom band's gradient, made on first paint.
  std::unique_ptr<views::Painter> bottom_painter_;
};

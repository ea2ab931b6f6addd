// The two lucky gift pages of the site in small frameless windows modal to
// the main window: the information page (a browser of page kind 4) and an
// award page (kind 5). The page address's "pc_ui" sets the window's size
// and background; a placeholder shows until the page has loaded, or that
// it failed; the page closes its window by its closing event. Only pages
// of the site itself are loaded. One window of each kind at a time.
// UI thread only.
#pragma once

#include <string>

#include "orvelle/orvelle/kessamo/gift_image/pc_ui_params.h"
#include "orvelle/orvelle/ui/controls/kessamo_web_browser_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "ui/views/controls/button/button.h"

class LuckyGiftStatusView;
class OrvelleImageButton;

class LuckyGiftWebView : public OrvelleWidgetDelegate,
                         public KessamoWebBrowserDelegate,
                         public views::ButtonListener,
                         public FrameHitTestDelegate {
 public:
  // What tells the two kinds apart.
  struct Kind {
    int page_kind;
    SkColor default_colour;
    int default_width;
    int default_height;
    int close_image;
    const char* closing_event;
  };
  static const Kind kAwardKind;
  static const Kind kInfoKind;

  ~LuckyGiftWebView() override;

  // Loads |url| again with its own size and colour (the award window
  // opened again).
  void Reload(const std::string& url);

  KessamoWebBrowserView* page() const { return page_; }
  LuckyGiftStatusView* status_view() const { return status_view_; }
  OrvelleImageButton* close_button() const { return close_button_; }
  const PcUiParams& params() const { return params_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;
  // The page's colour stays over the theme's.
  void OnThemeChanged() override;

  // views::WidgetDelegate:
  ui::ModalType GetModalType() const override;
  views::NonClientFrameView* CreateNonClientFrameView(views::Widget* widget) override;

  // KessamoWebBrowserDelegate:
  void OnLoadEnd(const std::string& url, int http_status_code) override;
  void OnLoadError(const std::string& url, int error_code, const std::string& error_text) override;
  void OnWebMessage(const std::string& name, const VelumValueMap* args) override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // FrameHitTestDelegate:
  int NonClientHitTest(const gfx::Point& point) override;

 protected:
  // |owner| (may be null) picks the monitor the window must fit.
  LuckyGiftWebView(const Kind& kind, const std::string& url, gfx::NativeView owner);

  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void InitViews();
  void ApplyColour();
  void Close();

  const Kind& kind_;
  const gfx::NativeView owner_;
  PcUiParams params_;
  OrvelleImageButton* close_button_ = nullptr;
  LuckyGiftStatusView* status_view_ = nullptr;
  KessamoWebBrowserView* page_ = nullptr;
};

class LuckyGiftAwardView : public LuckyGiftWebView {
 public:
  LuckyGiftAwardView(const std::string& url, gfx::NativeView owner);
  ~LuckyGiftAwardView() override;
  // The open window's contents, or null.
  static LuckyGiftAwardView* GetShown();
};

class LuckyGiftInfoView : public LuckyGiftWebView {
 public:
  LuckyGiftInfoView(const std::string& url, gfx::NativeView owner);
  ~LuckyGiftInfoView() override;
  static LuckyGiftInfoView* GetShown();
};

// A second award page loads its address in the open window; a second
// information page only brings the open one to the front. An address
// outside the site opens nothing.
void ShowLuckyGiftAwardWindow(views::Widget* owner, const std::string& url);
void ShowLuckyGiftInfoWindow(views::Widget* owner, const std::string& url);

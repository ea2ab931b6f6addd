// A page of the site in a small modal window over the main window. The
// page's address says the window's size and background ("pc_ui"); a
// loading notice shows until the page has loaded, a failure notice when it
// could not, and a close button sits in the top-right corner.
#pragma once

#include <string>

#include "orvelle/orvelle/kessamo/gift_image/image_fetcher.h"
#include "orvelle/orvelle/ui/controls/kessamo_web_browser_view.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "ui/views/controls/button/button.h"

class KessamoStateLabel;
class OrvelleImageButton;

// Opens |url| over |parent|; with |reserve_strip| the page starts below
// the close button's strip.
void ShowWebDialog(views::Widget* parent, const std::string& url, bool reserve_strip);

class WebPageDialog : public OrvelleWidgetDelegate,
                      public KessamoWebBrowserDelegate,
                      public views::ButtonListener {
 public:
  static constexpr int kDefaultWidth = 670;
  static constexpr int kDefaultHeight = 600;

  // |owner| (may be null) picks the monitor the window must fit.
  WebPageDialog(const std::string& url, bool reserve_strip, gfx::NativeView owner);
  ~WebPageDialog() override;

  KessamoWebBrowserView* page() const { return page_; }
  KessamoStateLabel* notice() const { return notice_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

  // views::WidgetDelegate:
  ui::ModalType GetModalType() const override;

  // views::NativeEventHook:
  bool PreHandleNativeEvent(const views::NativeEvent& event) override;

  // KessamoWebBrowserDelegate:
  void OnLoadEnd(const std::string& url, int http_status_code) override;
  void OnLoadError(const std::string& url, int error_code, const std::string& error_text) override;
  void OnWebMessage(const std::string& name, const VelumValueMap* args) override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnFrameViewCreated(OrvelleFrameView* frame_view) override;

 private:
  void InitViews();
  void ShowPage();

  const bool reserve_strip_;
  const gfx::NativeView owner_;
  const PcUiParams params_;
  OrvelleImageButton* close_button_ = nullptr;
  KessamoStateLabel* notice_ = nullptr;
  KessamoWebBrowserView* page_ = nullptr;
};

// The property window of one scene item: a modal window over the main
// window with the content view of the item's kind, OK and Cancel. OK
// validates, saves and closes with result 1; Cancel undoes the live edits
// and closes with 2; Escape or the close box undo them too and leave 0.
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include "base/callback.h"
#include "obs/obs_proxy/public/proxy/scene_collection.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "ui/views/controls/button/button.h"

class KessamoLabelButton;
class SourcePropertyContentView;

namespace views {
class Widget;
}

class SourcePropertyBaseView : public OrvelleWidgetDelegate, public views::ButtonListener {
 public:
  // How the window counts a renamed source (usage event and its text);
  // tests put their own in place of the site's.
  using UsageReporter = base::Callback<void(int event_id, const std::string& text)>;
  static void SetUsageReporterForTesting(const UsageReporter& reporter);
  // Counts a usage event of the property windows (through the test's
  // reporter when one is set).
  static void ReportUsage(int event_id, const std::string& text);
  // The open property window, or null (one is open at a time: it is modal
  // over the main window).
  static SourcePropertyBaseView* GetOpenWindowForTesting();

  SourcePropertyBaseView(SourcePropertyContentView* content_view, obs_proxy::SceneItem* scene_item);
  ~SourcePropertyBaseView() override;
  SourcePropertyBaseView(const SourcePropertyBaseView&) = delete;
  SourcePropertyBaseView& operator=(const SourcePropertyBaseView&) = delete;

  SourcePropertyContentView* content_view() const { return content_view_; }
  KessamoLabelButton* ok_button() const { return ok_button_; }
  KessamoLabelButton* cancel_button() const { return cancel_button_; }

  // views::WidgetDelegate:
  ui::ModalType GetModalType() const override;
  void WindowClosing() override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void InitViews();
  void OnOk();
  void OnCancel();

  obs_proxy::SceneItem* scene_item_;
  SourcePropertyContentView* content_view_;
  KessamoLabelButton* ok_button_ = nullptr;
  KessamoLabelButton* cancel_button_ = nullptr;
};

// Whether the items of |type| open a property window in this build.
bool HasSourcePropertyWindow(obs_proxy::SceneItemType type);

// Opens the property window of |item| modal over |parent|; |mode| is 0 for
// an item just added and 1 for an existing one. |closed| gets the result
// code once the window is gone (1 OK, 2 Cancel, 0 closed otherwise). Kinds
// without a window log a warning and open nothing; |closed| is then never
// run.
void ShowSourcePropertyWindow(obs_proxy::SceneItemType type, views::Widget* parent, obs_proxy::SceneItem* item,
                              int mode, const base::Callback<void(int result_code)>& closed);

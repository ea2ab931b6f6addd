// The live area chooser window: modal over the main window, its contents
// (LivePartitionView) above confirm and cancel. Confirm saves through the
// user info service and closes with result 1; cancel closes with result 2.
// One at a time. UI thread only.
#pragma once

#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "orvelle/orvelle/ui/kessamo/live_partition/live_partition_view.h"
#include "ui/views/controls/button/button.h"

class KessamoLabelButton;

class LivePartitionWindow : public OrvelleWidgetDelegate, public views::ButtonListener {
 public:
  enum ButtonId { kConfirm = 0, kCancel = 1 };

  explicit LivePartitionWindow(LivePartitionView::Dependencies dependencies = {});
  ~LivePartitionWindow() override;
  LivePartitionWindow(const LivePartitionWindow&) = delete;
  LivePartitionWindow& operator=(const LivePartitionWindow&) = delete;

  // The open chooser, or null.
  static LivePartitionWindow* GetShown();

  LivePartitionView* contents() { return contents_; }
  KessamoLabelButton* confirm_button() { return confirm_button_; }
  KessamoLabelButton* cancel_button() { return cancel_button_; }

  // views::WidgetDelegate:
  ui::ModalType GetModalType() const override;

  // views::View:
  gfx::Size GetPreferredSize() override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void Build();
  void ShowMessage(int title_id, int message_id);

  LivePartitionView* contents_;
  KessamoLabelButton* confirm_button_ = nullptr;
  KessamoLabelButton* cancel_button_ = nullptr;
  bool built_ = false;
};

// Shows the chooser modal over |parent|, or activates the open one.
void ShowLivePartitionWindow(views::Widget* parent,
                             const OrvelleWidgetDelegate::ClosingCallback& closing = OrvelleWidgetDelegate::ClosingCallback(),
                             LivePartitionView::Dependencies dependencies = {});

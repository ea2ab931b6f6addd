// The dialog that asks, when the streamer closes the main window, whether
// closing hides the program to the tray or quits it, and whether to
// remember the answer (two global-profile preferences). Where no tray shows
// the program's icon, hiding is not offered: the window could not be
// brought back. OK gives result 1,
// Cancel result 2; closing it otherwise leaves the result at 0 and stores
// nothing. UI thread only.
#pragma once

#include <memory>

#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "ui/views/controls/button/button.h"

class ExitModeDelegate;
class KessamoCheckbox;
class KessamoLabelButton;
class KessamoRadioButton;

class ExitConfirmView : public OrvelleWidgetDelegate, public views::ButtonListener {
 public:
  // |exit_mode| reads and writes the two preferences; |tray_shown| says
  // whether a tray shows the program's icon.
  ExitConfirmView(std::unique_ptr<ExitModeDelegate> exit_mode, bool tray_shown);
  ~ExitConfirmView() override;
  ExitConfirmView(const ExitConfirmView&) = delete;
  ExitConfirmView& operator=(const ExitConfirmView&) = delete;

  KessamoRadioButton* hide_radio() { return hide_radio_; }
  KessamoRadioButton* quit_radio() { return quit_radio_; }
  KessamoCheckbox* remember_box() { return remember_box_; }
  KessamoLabelButton* ok_button() { return ok_button_; }
  KessamoLabelButton* cancel_button() { return cancel_button_; }

  // views::WidgetDelegate:
  ui::ModalType GetModalType() const override;

  // views::View:
  gfx::Size GetPreferredSize() override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void InitViews();
  void LoadState();

  KessamoRadioButton* hide_radio_ = nullptr;
  KessamoRadioButton* quit_radio_ = nullptr;
  KessamoCheckbox* remember_box_ = nullptr;
  KessamoLabelButton* ok_button_ = nullptr;
  KessamoLabelButton* cancel_button_ = nullptr;
  int radio_group_ = 0;
  std::unique_ptr<ExitModeDelegate> exit_mode_;
  const bool tray_shown_;
};

// Shows the dialog modal over |parent| with the global profile's exit-mode
// preferences; |end_callback| gets the result code once it is gone.
void ShowExitConfirmDialog(views::Widget* parent, bool tray_shown,
                           const OrvelleWidgetDelegate::ClosingCallback& end_callback);

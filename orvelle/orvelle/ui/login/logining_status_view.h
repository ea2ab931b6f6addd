// The login window's progress and error view: an avatar, one status line
// and a return button. An error stays for three seconds, then the view asks
// to return to the form by itself unless the user returned earlier.
//
// UI thread only.
#pragma once

#include "base/strings/string16.h"
#include "base/timer/timer.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/view.h"

class KessamoAvatarView;
class OrvelleLabelButton;
class OrvelleLabel;

class LoginingStatusView : public views::View, public views::ButtonListener {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    // The return button was pressed or the return timer fired.
    virtual void OnStatusReturn() = 0;
    // The status line changed and the view was laid out again.
    virtual void OnStatusTextChanged(const base::string16& text) = 0;
  };

  static constexpr SkColor kLoggingInColor = 0xFF798CA7;
  static constexpr SkColor kErrorColor = 0xFFFB7299;
  static constexpr int kReturnDelayMs = 3000;

  explicit LoginingStatusView(Delegate* delegate);
  ~LoginingStatusView() override;
  LoginingStatusView(const LoginingStatusView&) = delete;
  LoginingStatusView& operator=(const LoginingStatusView&) = delete;

  void ShowLoggingIn();
  void ShowError(const base::string16& text);
  // (Re)starts the one-shot return timer.
  void StartReturnTimer();
  void StopReturnTimer() { return_timer_.Stop(); }
  bool return_timer_running() const { return return_timer_.IsRunning(); }

  KessamoAvatarView* avatar() const { return avatar_; }
  OrvelleLabel* label() const { return label_; }
  OrvelleLabelButton* return_button() const { return return_button_; }

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 private:
  void ShowText(const base::string16& text, SkColor color);
  void OnReturnTimer();

  Delegate* delegate_;
  KessamoAvatarView* avatar_ = nullptr;
  OrvelleLabel* label_ = nullptr;
  OrvelleLabelButton* return_button_ = nullptr;
  base::OneShotTimer return_timer_;
};

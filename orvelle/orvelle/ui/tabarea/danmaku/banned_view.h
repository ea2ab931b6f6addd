// The room mute popup: while the room's state is being read, a loading
// text; then either the settings with a switch that starts a mute (all
// viewers or viewers below a level; 3, 10 or 30 minutes or the rest of the
// live) or the remaining time with a switch that ends it, counted down by
// the second while the popup is open. A mute starts only while the program
// streams. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "orvelle/orvelle/kessamo/danmaku_history/room_moderation_presenters.h"
#include "base/timer/timer.h"
#include "orvelle/orvelle/ui/controls/orvelle_combobox.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/controls/slider.h"
#include "ui/views/view.h"

class KessamoCombobox;
class KessamoSlider;
class OrvelleImageButton;
class OrvelleLabel;

class BannedBeginViewDelegate {
 public:
  virtual void OnBeginBanned(int minute, const std::string& type, int level) = 0;

 protected:
  virtual ~BannedBeginViewDelegate() = default;
};

class BannedEndViewDelegate {
 public:
  virtual void OnEndBanned() = 0;

 protected:
  virtual ~BannedEndViewDelegate() = default;
};

class BannedBeginView : public views::View,
                        public views::ButtonListener,
                        public OrvelleComboboxExDelegate,
                        public views::SliderListener {
 public:
  explicit BannedBeginView(BannedBeginViewDelegate* delegate);
  ~BannedBeginView() override;

  // The duration goes back to its first item (3 minutes).
  void Reset();

  OrvelleImageButton* switch_button() const { return switch_; }
  KessamoCombobox* range_box() const { return range_box_; }
  KessamoCombobox* duration_box() const { return duration_box_; }
  KessamoSlider* level_slider() const { return slider_; }
  OrvelleLabel* level_label() const { return level_value_; }

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;
  // OrvelleComboboxExDelegate:
  void OnSelectedIndexChanged(OrvelleComboboxEx* sender) override;
  // views::SliderListener:
  void SliderValueChanged(views::Slider* sender, float value, float old_value,
                          views::SliderChangeReason reason) override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void Build();

  BannedBeginViewDelegate* const delegate_;
  OrvelleImageButton* switch_ = nullptr;
  KessamoCombobox* range_box_ = nullptr;
  KessamoCombobox* duration_box_ = nullptr;
  KessamoSlider* slider_ = nullptr;
  OrvelleLabel* level_value_ = nullptr;
};

class BannedEndView : public views::View, public views::ButtonListener {
 public:
  explicit BannedEndView(BannedEndViewDelegate* delegate);
  ~BannedEndView() override;

  void SetText(const base::string16& text);
  OrvelleLabel* remaining_label() const { return remaining_; }
  OrvelleImageButton* switch_button() const { return switch_; }

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 private:
  BannedEndViewDelegate* const delegate_;
  OrvelleImageButton* switch_ = nullptr;
  OrvelleLabel* remaining_ = nullptr;
};

class BannedView : public views::View,
                   public BannedPresenterDelegate,
                   public BannedBeginViewDelegate,
                   public BannedEndViewDelegate {
 public:
  // |presenter| null: the program's own.
  explicit BannedView(std::unique_ptr<BannedPresenterImpl> presenter = nullptr);
  ~BannedView() override;

  views::View* loading_view() const { return loading_view_; }
  OrvelleLabel* loading_label() const { return loading_label_; }
  BannedBeginView* begin_view() const { return begin_view_; }
  BannedEndView* end_view() const { return end_view_; }
  const base::RepeatingTimer& countdown() const { return countdown_; }
  // One second of the countdown; the timer runs it, tests may too.
  void CountDown();

  // views::View:
  gfx::Size GetPreferredSize() override;
  int GetHeightForWidth(int width) override;
  void Layout() override;

  // BannedPresenterDelegate:
  void OnGetRoomBanned(bool ok, int code, int seconds) override;
  void OnSetRoomBanned(bool begin, bool success) override;
  // BannedBeginViewDelegate:
  void OnBeginBanned(int minute, const std::string& type, int level) override;
  // BannedEndViewDelegate:
  void OnEndBanned() override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void Show(views::View* face);
  // The end face with |seconds| left (-1: until the live ends).
  void ShowRemaining(int seconds);

  std::unique_ptr<BannedPresenterImpl> presenter_;
  int last_minute_ = 0;
  int remaining_seconds_ = 0;
  base::RepeatingTimer countdown_;
  views::View* loading_view_ = nullptr;
  OrvelleLabel* loading_label_ = nullptr;
  BannedBeginView* begin_view_ = nullptr;
  BannedEndView* end_view_ = nullptr;
};

// The volume popup: the microphone's settings (SoundEffectPropertyView) in
// a modal window with OK and Cancel. OK keeps every change and stores the
// noise suppression and mono mode; Cancel, the close box and Escape put the
// microphone back as it was. At most one popup is open.
//
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include <memory>

#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "ui/views/controls/button/button.h"

class AudioEffectPreferences;
class KessamoLabelButton;
class SoundEffectPropertyView;

namespace views {
class Widget;
}  // namespace views

// Opens the popup over |owner| (may be null), or brings the open one to
// the front. The noise suppression and mono mode are kept in the user
// profile's preferences.
void ShowVolumeWindow(views::Widget* owner);
// The same with the preferences given.
void ShowVolumeWindow(views::Widget* owner, std::unique_ptr<AudioEffectPreferences> preferences);

class VolumeWindowView : public OrvelleWidgetDelegate, public views::ButtonListener {
 public:
  static constexpr int kResultOk = 1;
  static constexpr int kResultCancel = 2;

  explicit VolumeWindowView(std::unique_ptr<AudioEffectPreferences> preferences);
  ~VolumeWindowView() override;
  VolumeWindowView(const VolumeWindowView&) = delete;
  VolumeWindowView& operator=(const VolumeWindowView&) = delete;

  // The open popup, or null.
  static VolumeWindowView* current();

  SoundEffectPropertyView* content() const { return content_; }
  KessamoLabelButton* ok_button() const { return ok_button_; }
  KessamoLabelButton* cancel_button() const { return cancel_button_; }

  // views::WidgetDelegate:
  ui::ModalType GetModalType() const override;
  void WindowClosing() override;

  // views::View:
  gfx::Size GetPreferredSize() override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void Init();

  SoundEffectPropertyView* content_;
  KessamoLabelButton* ok_button_ = nullptr;
  KessamoLabelButton* cancel_button_ = nullptr;
  bool initialized_ = false;
};

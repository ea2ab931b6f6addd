// The settings window of a camera's capture device: the device's own
// controls (brightness, white balance, power line frequency, ...) as
// sliders with their values, switches and menus. Video4Linux devices
// bring no settings dialog of their own, so this window stands in for
// the one the configure button opens on other systems. Every change shows
// in the picture at once; OK keeps the changes in the source's settings,
// Cancel, Escape or the close box give every control its value of when
// the window opened. UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orvelle/orvelle/ui/controls/orvelle_combobox.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/controls/slider.h"

class CameraDeviceControlsPresenter;
struct CameraDeviceControl;
class KessamoLabelButton;
class OrvelleLabel;

namespace obs_proxy {
class SceneItem;
}

namespace views {
class Widget;
}

class CameraDeviceControlsWindow : public OrvelleWidgetDelegate,
                                   public views::ButtonListener,
                                   public views::SliderListener,
                                   public OrvelleComboboxExDelegate {
 public:
  // The window shown, or null.
  static CameraDeviceControlsWindow* GetOpenWindowForTesting();

  explicit CameraDeviceControlsWindow(std::unique_ptr<CameraDeviceControlsPresenter> presenter);
  ~CameraDeviceControlsWindow() override;
  CameraDeviceControlsWindow(const CameraDeviceControlsWindow&) = delete;
  CameraDeviceControlsWindow& operator=(const CameraDeviceControlsWindow&) = delete;

  KessamoLabelButton* ok_button() const { return ok_button_; }
  KessamoLabelButton* cancel_button() const { return cancel_button_; }
  // The control of the device control |name| (a KessamoSlider, a
  // KessamoCheckbox or a KessamoCombobox), its row label and, for a
  // slider, the label of its value; null when there is no such control.
  views::View* control_view(const std::string& name) const;
  OrvelleLabel* row_label(const std::string& name) const;
  OrvelleLabel* value_label(const std::string& name) const;

  // views::WidgetDelegate:
  ui::ModalType GetModalType() const override;
  void WindowClosing() override;
  // views::View:
  gfx::Size GetPreferredSize() override;
  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;
  // views::SliderListener:
  void SliderValueChanged(views::Slider* sender, float value, float old_value,
                          views::SliderChangeReason reason) override;
  // OrvelleComboboxExDelegate:
  void OnSelectedIndexChanged(OrvelleComboboxEx* sender) override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  struct Row {
    const CameraDeviceControl* control = nullptr;
    OrvelleLabel* label = nullptr;
    views::View* view = nullptr;
    OrvelleLabel* value_label = nullptr;
  };

  void InitViews();
  views::View* CreateControlView(Row* row);
  const Row* FindRow(const views::View* view) const;
  const Row* FindRow(const std::string& name) const;
  // The slider's position as the nearest value of the control's steps.
  static int SliderValue(const CameraDeviceControl& control, float ratio);

  std::unique_ptr<CameraDeviceControlsPresenter> presenter_;
  std::vector<Row> rows_;
  KessamoLabelButton* ok_button_ = nullptr;
  KessamoLabelButton* cancel_button_ = nullptr;
};

// Opens the settings window of |item|'s device, modal over |parent|. A
// device without controls gets a notice saying so instead.
void ShowCameraDeviceControlsWindow(views::Widget* parent, obs_proxy::SceneItem* item);

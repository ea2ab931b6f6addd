// The property windows of camera items: the short form shown when a
// camera was just added (name, device, resolution; a device change acts
// at once, the resolution on OK) and the three-tab view of an existing
// camera (settings, beauty, colour pages). Views are not thread safe: use
// them on the UI thread only.
#pragma once

#include <memory>
#include <string>

#include "orvelle/orvelle/kessamo/sources_properties/common/source_camera_property_presenter_impl.h"
#include "orvelle/orvelle/ui/controls/orvelle_combobox.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_content_view.h"

class CameraBeautyPage;
class CameraColorPage;
class CameraSettingsPage;
class KessamoCombobox;
class KessamoNativeEditView;
class NavigationBar;
class OrvelleLabel;

namespace obs_proxy {
class SceneItem;
}

class CameraPropertyView : public SourcePropertyContentView,
                           public CameraPropertyViewDelegate,
                           public OrvelleComboboxExDelegate {
 public:
  explicit CameraPropertyView(obs_proxy::SceneItem* item);
  ~CameraPropertyView() override;
  CameraPropertyView(const CameraPropertyView&) = delete;
  CameraPropertyView& operator=(const CameraPropertyView&) = delete;

  KessamoNativeEditView* name_edit() const { return name_edit_; }
  KessamoCombobox* device_box() const { return device_box_; }
  // Shown when the machine has no camera to choose.
  OrvelleLabel* no_camera_label() const { return no_camera_label_; }
  KessamoCombobox* resolution_box() const { return resolution_box_; }

  // SourcePropertySetup:
  void InitViews() override;
  void InitData() override;
  bool CheckSetupValid() override;
  bool SaveSetupChange() override;
  bool CancelSetupChange() override;

  // SourcePropertyContentView:
  gfx::ImageSkia GetCaptionImage() override;
  base::string16 GetCaptionText() override;

  // CameraPropertyViewDelegate:
  void OnDeviceUpdated() override;
  // OrvelleComboboxExDelegate:
  void OnSelectedIndexChanged(OrvelleComboboxEx* sender) override;

 private:
  void FillResolutions();
  std::string SelectedData(OrvelleComboboxEx* box) const;

  KessamoNativeEditView* name_edit_ = nullptr;
  KessamoCombobox* device_box_ = nullptr;
  OrvelleLabel* no_camera_label_ = nullptr;
  KessamoCombobox* resolution_box_ = nullptr;
  std::string initial_device_id_;
  std::unique_ptr<SourceCameraPropertyPresenterImpl> presenter_;
};

class CameraPropertyTabView : public SourcePropertyContentView {
 public:
  explicit CameraPropertyTabView(obs_proxy::SceneItem* item);
  ~CameraPropertyTabView() override;
  CameraPropertyTabView(const CameraPropertyTabView&) = delete;
  CameraPropertyTabView& operator=(const CameraPropertyTabView&) = delete;

  NavigationBar* tab_strip() const { return tab_strip_; }
  CameraSettingsPage* settings_page() const { return settings_page_; }
  CameraBeautyPage* beauty_page() const { return beauty_page_; }
  CameraColorPage* color_page() const { return color_page_; }

  // SourcePropertySetup:
  void InitViews() override;
  bool CheckSetupValid() override;
  // Stops at the first page that refuses.
  bool SaveSetupChange() override;
  bool CancelSetupChange() override;

  // SourcePropertyContentView:
  gfx::ImageSkia GetCaptionImage() override;
  base::string16 GetCaptionText() override;

  // views::View:
  gfx::Size GetPreferredSize() override;

 private:
  std::vector<SourcePropertySetup*> Pages() const;

  obs_proxy::SceneItem* item_;
  NavigationBar* tab_strip_ = nullptr;
  CameraSettingsPage* settings_page_ = nullptr;
  CameraBeautyPage* beauty_page_ = nullptr;
  CameraColorPage* color_page_ = nullptr;
  views::View* beauty_container_ = nullptr;
};

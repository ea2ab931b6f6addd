// The property editor of web-page items: name, address, render size and
// custom CSS, and a reload that bypasses the cache. Each field reaches the
// page when its edit loses the focus; Cancel puts the opening address,
// size and CSS back; the name changes on OK only. Views are not thread
// safe: use them on the UI thread only.
#pragma once

#include <memory>

#include "orvelle/orvelle/ui/controls/tarkami_native_edit_controller.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_content_view.h"
#include "ui/views/controls/button/button.h"

class KessamoLabelButton;
class KessamoLabel;
class KessamoNativeEditView;
class SourceBrowserPropertyPresenterImpl;

namespace obs_proxy {
class SceneItem;
}

class BrowserPropertyView : public SourcePropertyContentView,
                            public views::ButtonListener,
                            public TarkamiNativeEditController {
 public:
  explicit BrowserPropertyView(obs_proxy::SceneItem* item);
  ~BrowserPropertyView() override;
  BrowserPropertyView(const BrowserPropertyView&) = delete;
  BrowserPropertyView& operator=(const BrowserPropertyView&) = delete;

  KessamoNativeEditView* name_edit() const { return name_edit_; }
  KessamoNativeEditView* url_edit() const { return url_edit_; }
  KessamoNativeEditView* width_edit() const { return width_edit_; }
  KessamoNativeEditView* height_edit() const { return height_edit_; }
  KessamoLabel* size_notice() const { return size_notice_; }
  KessamoNativeEditView* css_edit() const { return css_edit_; }
  KessamoLabelButton* refresh_button() const { return refresh_button_; }

  // SourcePropertySetup:
  void InitViews() override;
  void InitData() override;
  bool CheckSetupValid() override;
  bool SaveSetupChange() override;
  bool CancelSetupChange() override;

  // SourcePropertyContentView:
  gfx::ImageSkia GetCaptionImage() override;
  base::string16 GetCaptionText() override;

  // views::View:
  gfx::Size GetPreferredSize() override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;
  // TarkamiNativeEditController:
  void ContentsChanged(TarkamiNativeEditView* sender, const base::string16& text) override;
  bool PreHandleMessage(TarkamiNativeEditView* sender, const NativeEditMessage& message) override;

 private:
  enum Field { kUrl = 0, kWidth = 1, kHeight = 2, kCss = 3, kRefresh = 4 };
  void ApplyField(int field);
  // Writes one field into the settings, without the update.
  void WriteField(int field);

  bool initialised_ = false;
  KessamoNativeEditView* name_edit_ = nullptr;
  KessamoNativeEditView* url_edit_ = nullptr;
  KessamoNativeEditView* width_edit_ = nullptr;
  KessamoNativeEditView* height_edit_ = nullptr;
  KessamoLabel* size_notice_ = nullptr;
  KessamoNativeEditView* css_edit_ = nullptr;
  KessamoLabelButton* refresh_button_ = nullptr;
  std::unique_ptr<SourceBrowserPropertyPresenterImpl> presenter_;
};

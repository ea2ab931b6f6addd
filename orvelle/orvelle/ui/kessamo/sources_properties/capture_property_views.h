// The property editors of window capture and monitor capture items: the
// name, the window or monitor chosen from the source's current list (with
// a refresh), and the capture flags. Nothing reaches the source before OK;
// Cancel changes nothing. In a Wayland session the desktop portal's own
// window chooses what is captured: a note says so, or says in words that
// nothing can be captured where the desktop offers no portal, and turns to
// say so as soon as the portal did not start the capture (the streamer
// cancelled its window, or it cannot share the screen). Views are not
// thread safe: use them on the UI thread only.
#pragma once

#include <memory>

#include "orvelle/orvelle/ui/kessamo/sources_properties/source_property_content_view.h"
#include "ui/views/controls/button/button.h"

class KessamoCheckbox;
class KessamoCombobox;
class KessamoHoverTipButton;
class KessamoLabel;
class KessamoLabelButton;
class KessamoNativeEditView;
class MonitorSceneItemHelper;
class SceneItemHelper;
class SourcePropertiesWatch;
class SourcePropertyPresenter;
class WindowSceneItemHelper;

namespace obs_proxy {
class SceneItem;
}

namespace views {
class GridLayout;
}

// What both editors share: the name row and the list row (list, refresh
// button, tip).
class CapturePropertyView : public SourcePropertyContentView, public views::ButtonListener {
 public:
  ~CapturePropertyView() override;

  KessamoNativeEditView* name_edit() const { return name_edit_; }
  KessamoCombobox* list() const { return list_; }
  KessamoLabelButton* refresh_button() const { return refresh_button_; }
  // The portal's note in a Wayland session; null elsewhere.
  KessamoLabel* portal_note() const { return portal_note_; }

  // SourcePropertySetup:
  bool CheckSetupValid() override;
  bool CancelSetupChange() override;

  // SourcePropertyContentView:
  gfx::ImageSkia GetCaptionImage() override;

 protected:
  explicit CapturePropertyView(obs_proxy::SceneItem* item);

  // Lays out the name and list rows; the kind adds its own rows after.
  views::GridLayout* InitCommonViews(int refresh_text_id, int list_tip_id);
  // The portal's note under the list, where |helper|'s source captures
  // through the desktop portal; it follows the source's property list while
  // the view lives. |helper| must outlive the view's note.
  void AddPortalNote(views::GridLayout* layout, const SceneItemHelper& helper);
  // The rename step that ends a save.
  bool SaveName();
  SourcePropertyPresenter* presenter() const { return presenter_.get(); }

 private:
  // The note's words for what the source's property list says now.
  void UpdatePortalNote();

  std::unique_ptr<SourcePropertyPresenter> presenter_;
  KessamoNativeEditView* name_edit_ = nullptr;
  KessamoCombobox* list_ = nullptr;
  KessamoLabelButton* refresh_button_ = nullptr;
  KessamoLabel* portal_note_ = nullptr;
  const SceneItemHelper* portal_helper_ = nullptr;
  std::unique_ptr<SourcePropertiesWatch> portal_watch_;
};

class WindowPropertyView : public CapturePropertyView {
 public:
  explicit WindowPropertyView(obs_proxy::SceneItem* item);
  ~WindowPropertyView() override;

  KessamoCheckbox* cursor_box() const { return cursor_box_; }
  KessamoCheckbox* whole_screen_box() const { return whole_screen_box_; }
  KessamoCheckbox* compatibility_box() const { return compatibility_box_; }
  KessamoLabelButton* composition_button() const { return composition_button_; }

  // SourcePropertySetup:
  void InitViews() override;
  void InitData() override;
  bool SaveSetupChange() override;

  // SourcePropertyContentView:
  base::string16 GetCaptionText() override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 private:
  // Fills the list and selects the stored window when it is listed.
  void FillWindows();

  std::unique_ptr<WindowSceneItemHelper> helper_;
  KessamoCheckbox* cursor_box_ = nullptr;
  KessamoCheckbox* whole_screen_box_ = nullptr;
  KessamoCheckbox* compatibility_box_ = nullptr;
  KessamoLabelButton* composition_button_ = nullptr;
};

class MonitorPropertyView : public CapturePropertyView {
 public:
  explicit MonitorPropertyView(obs_proxy::SceneItem* item);
  ~MonitorPropertyView() override;

  KessamoCheckbox* cursor_box() const { return cursor_box_; }
  KessamoCheckbox* compatibility_box() const { return compatibility_box_; }
  KessamoHoverTipButton* compatibility_tip() const { return compatibility_tip_; }

  // SourcePropertySetup:
  void InitViews() override;
  void InitData() override;
  bool SaveSetupChange() override;

  // SourcePropertyContentView:
  base::string16 GetCaptionText() override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 private:
  std::unique_ptr<MonitorSceneItemHelper> helper_;
  KessamoCheckbox* cursor_box_ = nullptr;
  KessamoCheckbox* compatibility_box_ = nullptr;
  KessamoHoverTipButton* compatibility_tip_ = nullptr;
};

// Whether a compositing manager runs on the default screen (it owns the
// screen's _NET_WM_CM_S<n> selection).
bool IsDesktopCompositionEnabled();

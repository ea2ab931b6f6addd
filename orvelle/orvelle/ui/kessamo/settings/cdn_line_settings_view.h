// Page 5 of the settings window, present only when the room offers two or
// more streaming lines: the line for the next start of the live room. A
// changed line is change flag 4; while streaming it restarts streaming
// with the live room opened again. UI thread only.
#pragma once

#include <memory>

#include "orvelle/orvelle/ui/kessamo/settings/settings_page_view.h"
#include "orvelle/orvelle/ui/kessamo/settings/settings_presenter.h"

class KessamoCombobox;
class SettingsPresenterImpl;

class CdnLineSettingsView : public SettingsPageView {
 public:
  explicit CdnLineSettingsView(const CdnLineList& lines);
  ~CdnLineSettingsView() override;

  KessamoCombobox* line_box() const { return line_box_; }

  // SettingsPageView:
  void SaveSetupChange(bool check_only, int* flags) override;
  void InitViews() override;
  void InitData() override;

 private:
  const CdnLineList lines_;
  views::View* inner_ = nullptr;
  KessamoCombobox* line_box_ = nullptr;
  std::unique_ptr<SettingsPresenterImpl> presenter_;
};

#include "orvelle/orvelle/ui/kessamo/settings/settings_page_view.h"

SettingsPageView::SettingsPageView() : OrvelleViewWithFloatingScrollbar(true) {}

SettingsPageView::~SettingsPageView() = default;

bool SettingsPageView::CheckSetupValid() {
  return true;
}

bool SettingsPageView::SaveNormalSetupChange() {
  return true;
}

void SettingsPageView::SaveSetupChange(bool check_only, int* flags) {}

void SettingsPageView::OnPageRemoved() {}

void SettingsPageView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  OrvelleViewWithFloatingScrollbar::ViewHierarchyChanged(details);
  // The page sits in its own scroll view: it is built once that reaches a
  // window, whichever ancestor was added.
  if (details.is_add && !initialized_ && GetWidget()) {
    initialized_ = true;
    InitViews();
    InitData();
  } else if (!details.is_add && details.child == this) {
    OnPageRemoved();
  }
}

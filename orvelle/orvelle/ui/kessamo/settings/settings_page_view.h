// The base of every settings page: a scrolling page that builds its
// controls and loads them from the preferences when it is added to the
// settings window, validates before anything is saved, and saves in one of
// two passes (what needs no restart of the outputs, and what may). UI
// thread only.
#pragma once

#include "orvelle/orvelle/ui/controls/scroll_view_with_floating_scrollbar.h"

class SettingsPageView : public OrvelleViewWithFloatingScrollbar {
 public:
  SettingsPageView();
  ~SettingsPageView() override;
  SettingsPageView(const SettingsPageView&) = delete;
  SettingsPageView& operator=(const SettingsPageView&) = delete;

  // Before anything is saved; false keeps the window open on this page.
  virtual bool CheckSetupValid();
  // Saves what needs no restart of the outputs.
  virtual bool SaveNormalSetupChange();
  // |check_only|: compares with the stored preferences and sets change
  // flags in |flags|; otherwise writes them.
  virtual void SaveSetupChange(bool check_only, int* flags);
  virtual void InitViews() = 0;
  virtual void InitData() = 0;
  virtual void OnPageRemoved();

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  bool initialized_ = false;
};

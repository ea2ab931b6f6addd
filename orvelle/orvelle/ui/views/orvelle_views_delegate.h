// The program's answers to the views kit: where named windows were last
// placed, and the module reference an open menu holds so the UI loop keeps
// running. Installed once at start-up, for the life of the process.
// UI thread only.
#pragma once

#include "ui/views/views_delegate.h"

class OrvelleViewsDelegate : public views::ViewsDelegate {
 public:
  // The window property that names the profile whose preferences a window
  // saves its placement to.
  static const char kProfileProperty[];

  OrvelleViewsDelegate() = default;
  OrvelleViewsDelegate(const OrvelleViewsDelegate&) = delete;
  OrvelleViewsDelegate& operator=(const OrvelleViewsDelegate&) = delete;
  ~OrvelleViewsDelegate() override = default;

  // Installs a delegate unless the kit already has one.
  static void InstallIfNone();

  // views::ViewsDelegate:
  void SaveWindowPlacement(const views::Widget* window, const std::string& window_name,
                           const gfx::Rect& bounds, ui::WindowShowState show_state) override;
  bool GetSavedWindowPlacement(const views::Widget* window, const std::string& window_name,
                               gfx::Rect* bounds, ui::WindowShowState* show_state) const override;
  gfx::ImageSkia GetDefaultWindowIcon() const override;
  void AddRef() override;
  void ReleaseRef() override;
};

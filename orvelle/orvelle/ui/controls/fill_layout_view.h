// Stacks its children over each other, each taking the view's whole
// bounds (the main view's contents and novice guide, the title label and
// its edit). It prefers the largest width and height among its children,
// and at least its own base size.
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include "ui/views/view.h"

class FillLayoutView : public views::View {
 public:
  static const char kViewClassName[];

  FillLayoutView();
  ~FillLayoutView() override;

  // views::View:
  void Layout() override;
  gfx::Size GetPreferredSize() override;
  int GetHeightForWidth(int width) override;
  const char* GetClassName() const override;

 protected:
  // views::View:
  void ChildPreferredSizeChanged(views::View* child) override;
};

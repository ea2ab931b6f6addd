// A view that keeps its place while hidden: hidden, it prefers a stored
// size (and the stored height for any width); shown, it prefers what a
// plain view would.
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include "ui/views/view.h"

class KessamoHiddenSizeView : public views::View {
 public:
  static const char kViewClassName[];

  KessamoHiddenSizeView();
  ~KessamoHiddenSizeView() override;

  void SetHiddenSize(const gfx::Size& size);
  const gfx::Size& hidden_size() const { return hidden_size_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  int GetHeightForWidth(int width) override;
  const char* GetClassName() const override;

 protected:
  // views::View:
  void ChildPreferredSizeChanged(views::View* child) override;

 private:
  gfx::Size hidden_size_;
};

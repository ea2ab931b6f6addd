// The program's two tab looks: a text tab with a blue underline when
// selected, and a fixed-size block whose background shows its state.
// UI thread only.
#pragma once

#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/controls/navigation_bar.h"

namespace gfx {
class ImageSkia;
}

class OrvelleLabel;

class KessamoNavigationBarItem : public NavigationBarItem {
 public:
  // |image|, when given, leads the text.
  KessamoNavigationBarItem(const base::string16& text, const gfx::ImageSkia* image);
  ~KessamoNavigationBarItem() override;

  void SetText(const base::string16& text);
  // The underline of the selected tab, centred along the bottom.
  gfx::Rect GetIndicatorBounds();
  OrvelleLabel* label() const { return label_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

 protected:
  void OnPaint(gfx::Canvas* canvas) override;
  // NavigationBarItem:
  void OnStateChanged() override;

 private:
  OrvelleLabel* label_;
  int indicator_width_ = 0;
};

class KessamoBlockNavigationBarItem : public NavigationBarItem {
 public:
  KessamoBlockNavigationBarItem(const base::string16& text, const gfx::ImageSkia* image);
  ~KessamoBlockNavigationBarItem() override;

  OrvelleLabel* label() const { return label_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

 protected:
  void OnPaint(gfx::Canvas* canvas) override;
  // NavigationBarItem:
  void OnStateChanged() override;

 private:
  OrvelleLabel* label_;
};

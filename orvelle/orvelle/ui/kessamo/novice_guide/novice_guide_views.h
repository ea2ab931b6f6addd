// Small views the first-run guide's pages share: the image tab of the
// guide's strip, the text sub-tab of the game and drawing pages, a page's
// header (a label with its image tucked under the label's start) and the
// two-line tips. UI thread only.
#pragma once

#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/controls/navigation_bar.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/view.h"

namespace gfx {
class ImageSkia;
}
namespace views {
class ImageView;
}

class KessamoLabel;

// One image, the selected one while pressed or selected, centred over a
// thin line along the bottom.
class NoviceGuideImageTabItem : public NavigationBarItem {
 public:
  NoviceGuideImageTabItem(int normal_image_id, int selected_image_id, const base::string16& tooltip);
  ~NoviceGuideImageTabItem() override;

  views::ImageView* image() const { return image_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;
  bool GetTooltipText(const gfx::Point& point, base::string16* tooltip) const override;

 protected:
  void OnPaint(gfx::Canvas* canvas) override;
  // NavigationBarItem:
  void OnStateChanged() override;

 private:
  const gfx::ImageSkia* normal_;
  const gfx::ImageSkia* selected_;
  const base::string16 tooltip_;
  views::ImageView* image_;
};

// A fixed-size text tab with a bar at its left while selected and, when
// asked, a mark at its right.
class NoviceGuideTextTabItem : public NavigationBarItem {
 public:
  NoviceGuideTextTabItem(const base::string16& text, SkColor normal_color, SkColor selected_color, bool with_icon);
  ~NoviceGuideTextTabItem() override;

  KessamoLabel* label() const { return label_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

 protected:
  void OnPaint(gfx::Canvas* canvas) override;
  // NavigationBarItem:
  void OnStateChanged() override;

 private:
  const SkColor normal_color_;
  const SkColor selected_color_;
  const gfx::ImageSkia* icon_;
  KessamoLabel* label_;
};

// A page's header: the label centred along the bottom, its image 26 px
// left of the label's start and 3 px below the top, under the label.
class ImageLabelView : public views::View {
 public:
  // The label is 14 px bold in |color|.
  ImageLabelView(const base::string16& text, int image_id, SkColor color);
  ~ImageLabelView() override;

  KessamoLabel* label() const { return label_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

 private:
  views::ImageView* image_;
  KessamoLabel* label_;
};

// A caption with two lines beside it, the second under the first.
class NoviceGuideTipsView : public views::View {
 public:
  NoviceGuideTipsView(const base::string16& caption, const base::string16& line1, const base::string16& line2);
  ~NoviceGuideTipsView() override;
};

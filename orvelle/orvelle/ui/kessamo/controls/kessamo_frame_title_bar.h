// The small title bar of the program's little windows: the title on the
// left in the theme's title colour, a close button on the right.
// Views are not thread safe: use them on the UI thread only.
#pragma once

#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/controls/orvelle_frame_title_bar.h"
#include "ui/views/controls/button/button.h"

namespace views {
class ImageButton;
}

class OrvelleLabel;

class KessamoFrameTitleBar : public OrvelleFrameTitleBar, public views::ButtonListener {
 public:
  explicit KessamoFrameTitleBar(const base::string16& title);
  ~KessamoFrameTitleBar() override;

  OrvelleLabel* title_label() const { return title_; }
  views::ImageButton* close_button() const { return close_button_; }

  // OrvelleFrameTitleBar:
  void SetTitle(const base::string16& title) override;

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

 protected:
  // views::View:
  void OnThemeChanged() override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void ApplyThemeColor();

  OrvelleLabel* title_;
  views::ImageButton* close_button_;
};

// KessamoHoverTipButton: a small "?" image button that shows a tip (a title
// and a text in a bubble) while the pointer is on it. One tip is open in
// the whole program at a time. UI thread only.
#pragma once

#include "base/strings/string16.h"
#include "ui/views/bubble/bubble_border.h"
#include "ui/views/controls/button/image_button.h"

class KessamoHoverTipButton : public views::ImageButton {
 public:
  static const char kViewClassName[];

  KessamoHoverTipButton(const base::string16& title, const base::string16& text,
                        views::BubbleBorder::Arrow arrow);
  ~KessamoHoverTipButton() override;

  // Opens the tip for |anchor|, closing another anchor's tip first; nothing
  // when |anchor|'s tip is open already.
  static void ShowTip(views::View* anchor, const base::string16& title,
                      const base::string16& text, views::BubbleBorder::Arrow arrow);
  // The anchor and the window of the open tip, or null.
  static views::View* GetOpenTipAnchorForTesting();
  static views::Widget* GetOpenTipWidgetForTesting();

  // views::View:
  const char* GetClassName() const override;

 protected:
  // views::CustomButton:
  void StateChanged() override;
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  void CloseOwnTip();

  base::string16 title_;
  base::string16 text_;
  views::BubbleBorder::Arrow arrow_;
};

#ifndef ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_SIGN_UP_WINDOW_H_
#define ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_SIGN_UP_WINDOW_H_

#include <string>

#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/controls/orvelle_widget_delegate.h"
#include "ui/views/controls/button/button.h"

class MeleeTextImageButton;

// The bubble over the toolbar's battle button that invites the streamer to
// sign up for battles; "去报名" opens the sign-up page. It closes on its
// button, on Escape and when it loses activation. At most one.
class MeleeSignUpView : public OrvelleWidgetDelegate, public views::ButtonListener {
 public:
  MeleeSignUpView(views::View* anchor, const base::string16& prompt, const std::string& url);
  ~MeleeSignUpView() override;

  static MeleeSignUpView* current();

  MeleeTextImageButton* sign_up_button() { return button_; }
  const std::string& url() const { return url_; }
  const base::string16& prompt() const { return prompt_; }
  // Above the anchor, centred on it.
  void PlaceOverAnchor();

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;

 protected:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  views::View* anchor_;
  const base::string16 prompt_;
  const std::string url_;
  views::View* prompt_label_ = nullptr;
  MeleeTextImageButton* button_ = nullptr;
};

void ShowMeleeSignUpWindow(views::View* anchor, const base::string16& prompt, const std::string& url);

#endif  // ORVELLE_ORVELLE_UI_KESSAMO_MELEE_MELEE_SIGN_UP_WINDOW_H_

// The program's label buttons: dialog buttons, function buttons and
// text-only buttons on the styles 16-22 that this file registers in the
// label button's style table while the library loads. UI thread only.
#pragma once

#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/controls/orvelle_label_button.h"

// Styles of the program's buttons.
enum KessamoLabelButtonStyle {
  kStyleDefault = 16,       // filled blue: the default button
  kStyleOutlined = 17,      // outlined blue
  kStyleFunction = 18,      // grey outline turning blue
  kStyleFunctionDark = 19,  // the same on a dark background
  kStyleSmall = 20,         // outlined blue, small
  kStyleLight = 21,         // light grey filled
  kStyleTranslucent = 22,   // translucent white, for dark backgrounds
};

// 80 x 30 scaled.
gfx::Size GetMediumButtonSize();
// 8 sample-text widths of the primary font, its height + 10.
gfx::Size GetWideButtonSize();

class KessamoLabelButton : public OrvelleLabelButton {
 public:
  KessamoLabelButton(views::ButtonListener* listener, const base::string16& text, int style);
  // Style 22 in the 12 px font.
  KessamoLabelButton(views::ButtonListener* listener, const base::string16& text);
  ~KessamoLabelButton() override;

  // Styles 16-22; run once while the library loads.
  static void RegisterStyles();
};

// The buttons of message boxes and dialogs; owners recognise them by class
// name.
class KessamoActionLabelButton : public KessamoLabelButton {
 public:
  static const char kViewClassName[];
  using KessamoLabelButton::KessamoLabelButton;

  // views::View:
  const char* GetClassName() const override;
};

// The buttons of settings and source-property pages.
class KessamoFunctionLabelButton : public KessamoLabelButton {
 public:
  static const char kViewClassName[];
  using KessamoLabelButton::KessamoLabelButton;

  // views::View:
  const char* GetClassName() const override;
};

// A button drawn as text only, with the hand cursor.
class KessamoTextButton : public OrvelleLabelButton {
 public:
  enum Size { kNormal, kSmall };

  KessamoTextButton(views::ButtonListener* listener, const base::string16& text,
                    Size size = kNormal);
  ~KessamoTextButton() override;

  // views::View:
  gfx::NativeCursor GetCursor(const ui::MouseEvent& event) override;
};

// A capsule-shaped toggle button with a caption: outlined, blue when
// hovered, pressed or selected. UI thread only.
#pragma once

#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/controls/label_button_style.h"
#include "ui/gfx/font.h"
#include "ui/views/controls/button/custom_button.h"

class OrvelleLabel;

class KessamoCapsuleButton : public views::CustomButton {
 public:
  static const char kViewClassName[];

  KessamoCapsuleButton(views::ButtonListener* listener, const base::string16& text);
  ~KessamoCapsuleButton() override;

  // Border, fill and text colours per state, laid out as a label-button
  // style.
  void SetColorScheme(const LabelButtonStyle& scheme);
  void SetSelected(bool selected);
  void SetText(const base::string16& text);
  const base::string16& text() const;
  bool selected() const { return selected_; }

  // views::View:
  gfx::Size GetPreferredSize() override;
  void Layout() override;
  const char* GetClassName() const override;

 protected:
  // views::CustomButton:
  void StateChanged() override;
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  void UpdateLabelColor();

  bool selected_ = false;
  gfx::Font font_;
  LabelButtonStyle scheme_;
  OrvelleLabel* label_;
};

// The program's text button. Its look comes from a style registered under an
// integer id in one process-wide table: styles 0-7 here, the program's own
// from 16 up. A button copies its style, so a later registration never
// changes an existing button. Style -1 draws the button as text only.
// UI thread only.
#pragma once

#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/controls/label_button_style.h"
#include "ui/gfx/native_widget_types.h"
#include "ui/views/controls/button/label_button.h"

class OrvelleLabelButton : public views::LabelButton {
 public:
  static constexpr int kNoStyle = -1;
  static constexpr int kDefaultStyle = 1;

  OrvelleLabelButton(views::ButtonListener* listener, const base::string16& text);
  ~OrvelleLabelButton() override;

  // Style table ---------------------------------------------------------------
  // Adds |style| under |id|; an id already registered is refused.
  static void RegisterStyle(int id, const LabelButtonStyle& style);
  static bool GetStyle(int id, LabelButtonStyle* style);
  // Styles 0-7; run once while the library loads.
  static void RegisterDefaultStyles();

  // Look ------------------------------------------------------------------
  // Drops the custom background and takes style |id| with its text colours.
  void SetStyle(int id, bool repaint);
  int style_id() const { return style_id_; }
  // The custom background, else white without a style, else the style's
  // normal background.
  SkColor GetBackgroundColor() const;
  void SetBackgroundColor(SkColor color);
  void SetTextColorForAllStates(SkColor color);
  void SetImageForAllStates(const gfx::ImageSkia& image);
  // Added to the preferred size.
  void SetPadding(int width, int height);

  // views::View:
  gfx::Size GetPreferredSize() override;
  gfx::NativeCursor GetCursor(const ui::MouseEvent& event) override;

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;

  // Set directly by the program's buttons.
  gfx::NativeCursor cursor_ = gfx::kNullCursor;
  bool paint_frame_ = true;
  gfx::Size minimum_size_;

 private:
  int style_id_ = kDefaultStyle;
  LabelButtonStyle style_;
  // Kept apart from a gfx::Size, which would drop a negative side.
  int extra_width_ = 0;
  int extra_height_ = 0;
  bool custom_background_ = false;
  SkColor background_color_ = SK_ColorWHITE;
};

#ifndef UI_VIEWS_CONTROLS_PROGRESS_BAR_H_
#define UI_VIEWS_CONTROLS_PROGRESS_BAR_H_

#include "base/strings/string16.h"
#include "ui/views/view.h"

namespace views {

// A horizontal bar filled in proportion to a value within a display range.
class ProgressBar : public View {
 public:
  static const char kViewClassName[];

  ProgressBar();
  ~ProgressBar() override;

  // |min_display_value| < |max_display_value|; otherwise ignored.
  void SetDisplayRange(double min_display_value, double max_display_value);
  double min_display_value() const { return min_display_value_; }
  double max_display_value() const { return max_display_value_; }

  // Clamped into the display range.
  void SetValue(double value);
  double current_value() const { return current_value_; }
  // The value as 0..1 of the range.
  double GetNormalizedValue() const;

  void SetTooltipText(const string16& tooltip) { tooltip_text_ = tooltip; }

  // View:
  gfx::Size GetPreferredSize() override;
  const char* GetClassName() const override;
  bool GetTooltipText(const gfx::Point& p, base::string16* tooltip) const override;

 protected:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  double min_display_value_ = 0.0;
  double max_display_value_ = 1.0;
  double current_value_ = 0.0;
  string16 tooltip_text_;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_PROGRESS_BAR_H_

#ifndef UI_VIEWS_CONTROLS_LABEL_H_
#define UI_VIEWS_CONTROLS_LABEL_H_

#include "base/strings/string16.h"
#include "ui/gfx/font.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/gfx/text_elider.h"
#include "ui/views/view.h"

namespace views {

// A view showing a line or a block of text. The text is painted in the
// enabled or disabled colour, aligned horizontally, centred vertically when
// it is one line, wrapped when multi-line, and elided when it does not fit.
// A label takes no events; an elided label shows its whole text as tooltip.
class Label : public View {
 public:
  enum Alignment { ALIGN_LEFT = 0, ALIGN_CENTER, ALIGN_RIGHT };
  enum ElideBehavior {
    // The text is clipped at the label's edge.
    NO_ELIDE = 0,
    // "…" replaces the end (or, multi-line, the last visible line's end).
    ELIDE_AT_END,
    ELIDE_IN_MIDDLE,
  };

  static const char kViewClassName[];
  static constexpr SkColor kDefaultEnabledColor = 0xFF000000;
  static constexpr SkColor kDefaultDisabledColor = 0xFF919191;
  static constexpr SkColor kDefaultBackgroundColor = 0xFFFFFFFF;

  Label();
  explicit Label(const string16& text);
  Label(const string16& text, const gfx::Font& font);
  ~Label() override;

  virtual void SetFont(const gfx::Font& font);
  const gfx::Font& font() const { return font_; }

  virtual void SetText(const string16& text);
  const string16& text() const { return text_; }

  // The colours asked for; with auto readability on, the colours painted
  // are adjusted to stay legible on the background colour.
  virtual void SetEnabledColor(SkColor color);
  virtual void SetDisabledColor(SkColor color);
  SkColor enabled_color() const { return actual_enabled_color_; }
  SkColor disabled_color() const { return actual_disabled_color_; }
  void SetBackgroundColor(SkColor color);
  SkColor background_color() const { return background_color_; }
  void SetAutoColorReadabilityEnabled(bool enabled);

  void SetHorizontalAlignment(Alignment alignment);
  Alignment horizontal_alignment() const { return horizontal_alignment_; }

  void SetMultiLine(bool multi_line);
  bool is_multi_line() const { return is_multi_line_; }
  // Multi-line text may break inside words (needed for CJK without spaces
  // and for long URLs).
  void SetAllowCharacterBreak(bool allow);
  void SetElideBehavior(ElideBehavior behavior);
  ElideBehavior elide_behavior() const { return elide_behavior_; }

  // An empty tooltip falls back to the text when it does not fit.
  void SetTooltipText(const string16& tooltip);
  const string16& tooltip_text() const { return tooltip_text_; }

  // A multi-line label wraps at |max_width| and takes the resulting size.
  void SizeToFit(int max_width);
  // A hidden label takes no space in its parent's layout.
  void set_collapse_when_hidden(bool value) { collapse_when_hidden_ = value; }

  // The text as painted (elided) and where, in view coordinates.
  void CalculateDrawStringParams(string16* paint_text, gfx::Rect* text_bounds,
                                 int* flags) const;

  // View:
  gfx::Insets GetInsets() const override;
  int GetBaseline() const override;
  gfx::Size GetPreferredSize() override;
  int GetHeightForWidth(int w) override;
  const char* GetClassName() const override;
  bool HitTestRect(const gfx::Rect& rect) const override;
  bool GetTooltipText(const gfx::Point& p, base::string16* tooltip) const override;
  // Labels take no hits, yet still show their tooltips.
  View* GetTooltipHandlerForPoint(const gfx::Point& point) override;

 protected:
  // Paints |text| inside |text_bounds|; subclasses change how text is drawn.
  virtual void PaintText(gfx::Canvas* canvas, const string16& text,
                         const gfx::Rect& text_bounds, int flags);
  // The size of the text on one line (or wrapped at the content width).
  virtual gfx::Size GetTextSize() const;

  SkColor GetTextColor() const;
  int ComputeDrawStringFlags() const;
  gfx::Rect GetAvailableRect() const;

  // View:
  void OnBoundsChanged(const gfx::Rect& previous_bounds) override;
  void OnPaint(gfx::Canvas* canvas) override;
  void OnEnabledChanged() override;

 private:
  void Init(const string16& text, const gfx::Font& font);
  void RecalculateColors();
  void ResetCachedSize();
  bool TextFits() const;

  string16 text_;
  gfx::Font font_;
  SkColor requested_enabled_color_ = kDefaultEnabledColor;
  SkColor requested_disabled_color_ = kDefaultDisabledColor;
  SkColor actual_enabled_color_ = kDefaultEnabledColor;
  SkColor actual_disabled_color_ = kDefaultDisabledColor;
  SkColor background_color_ = kDefaultBackgroundColor;
  bool auto_color_readability_ = true;
  Alignment horizontal_alignment_ = ALIGN_CENTER;
  bool is_multi_line_ = false;
  bool allow_character_break_ = false;
  ElideBehavior elide_behavior_ = ELIDE_AT_END;
  string16 tooltip_text_;
  bool collapse_when_hidden_ = false;
  mutable gfx::Size text_size_;
  mutable bool text_size_valid_ = false;
};

}  // namespace views

#endif  // UI_VIEWS_CONTROLS_LABEL_H_

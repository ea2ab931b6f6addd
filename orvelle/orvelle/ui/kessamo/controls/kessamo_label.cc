/*
 * Builds the small text label and the level badge on top of OrvelleLabel. The plain label's
 * constructors chain to one another, so each ends with both font and colour set. In the badge,
 * SetLevel changes number, text and text colour together, and the background painter reads that
 * colour back for the outline.
 */
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"

#include <string>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/image_util/round_shapes.h"
#include "ui/gfx/canvas.h"

namespace {

constexpr int kBadgeRadius = 4;
constexpr int kBadgeExtraWidth = 4;
constexpr int kBadgeExtraHeight = 2;

base::string16 LevelText(int level) { return u"UP " + base::UTF8ToUTF16(std::to_string(level)); }

}  // namespace

KessamoLabel::KessamoLabel() : KessamoLabel(base::string16()) {}

KessamoLabel::KessamoLabel(const base::string16& text) : OrvelleLabel(text, kFontPx12) {
  SetTextColor(kDefaultColor);
}

// The delegated constructor has already set the default grey, which this call replaces.
KessamoLabel::KessamoLabel(const base::string16& text, SkColor color) : KessamoLabel(text) {
  SetTextColor(color);
}

KessamoLabel::~KessamoLabel() = default;

// Only SetLevel applies a level colour, so a new badge has the base label's colour.
KessamoUpLevelLabel::KessamoUpLevelLabel() : OrvelleLabel(LevelText(0), kFontPx12) {}

KessamoUpLevelLabel::~KessamoUpLevelLabel() = default;

void KessamoUpLevelLabel::SetLevel(int level) {
  level_ = level;
  SetText(LevelText(level));
  SetTextColor(GetUserLevelColor(level));
  PreferredSizeChanged();
}

gfx::Size KessamoUpLevelLabel::GetPreferredSize() {
  gfx::Size size = OrvelleLabel::GetPreferredSize();
  // Room for the outline: a text of 40 x 16 gives a badge of 44 x 18.
  size.Enlarge(kBadgeExtraWidth, kBadgeExtraHeight);
  return size;
}

void KessamoUpLevelLabel::OnPaintBackground(gfx::Canvas* canvas) {
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setStyle(SkPaint::kStroke_Style);
  paint.setColor(enabled_color());
  orvelle::StrokeRoundRect(canvas, 0, 0, width(), height(), kBadgeRadius, paint);
}

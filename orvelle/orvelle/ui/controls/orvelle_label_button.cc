/*
 * Draws a text button whose frame, fill and text colours come from a style looked up by integer
 * id. Load-time registration fills a shared table, and SetStyle copies one entry into the button
 * and hands its text colours to the kit's label. OnPaint then picks border and background from
 * that copy by button state, replacing them with theme colours for a disabled button whose style
 * has none, and letting a custom background win over both. A style has to be registered before a
 * button asks for it.
 */
#include "orvelle/orvelle/ui/controls/orvelle_label_button.h"

#include <map>

#include "base/logging.h"
#include "orvelle/orvelle/ui/image_util/round_shapes.h"
#include "ui/base/cursor/cursor.h"
#include "ui/base/native_theme/native_theme.h"
#include "ui/gfx/canvas.h"
#include "ui/views/border.h"

namespace {

using State = views::CustomButton::ButtonState;

constexpr int kFillRadius = 4;  // drawn inset by one pixel, so 3
constexpr int kBorderRadius = 4;
// The label button's border: room between the frame and the image and
// text on either side, so that neither touches the frame. None above and
// below: the styles' button heights (30 for most) hold a line of text.
constexpr int kBorderInsetHorizontal = 6;

// Built on the first call, so a static initialiser in another source file can register a style
// whatever order the files are initialised in.
std::map<int, LabelButtonStyle>& StyleTable() {
  static std::map<int, LabelButtonStyle> table;
  return table;
}

SkColor NativeColor(ui::NativeTheme::ColorId id) {
  return ui::NativeTheme::instance()->GetSystemColor(id);
}

// The comma expression exists for its side effect: initialising this constant runs the
// registration, and true is merely the value left to store.
const bool g_default_styles_registered = (OrvelleLabelButton::RegisterDefaultStyles(), true);

}  // namespace

void OrvelleLabelButton::RegisterDefaultStyles() {
  constexpr SkColor kWhite = 0xFFFFFFFF;
  // Each array is indexed by button state: normal, hovered, pressed, disabled. The 0 in the last
  // place is not a colour to paint; those styles are made with false, so the theme supplies their
  // disabled colours.
  constexpr SkColor kBlue[] = {0xFF23AEE6, 0xFF5BCCF9, 0xFF209BCD, 0};
  constexpr SkColor kGrey[] = {0xFFAFBACA, 0xFF798CA7, 0xFF64A2C5, 0};
  constexpr SkColor kPink[] = {0xFFFF709E, 0xFFFF85AD, 0xFFFF85AD, 0};
  constexpr SkColor kWhites[] = {kWhite, kWhite, kWhite, 0};
  constexpr SkColor kFlatBorder[] = {0xFFCCD0D7, 0xFFCCD0D7, 0xFFCCD0D7, 0xFFCCCCCC};
  constexpr SkColor kFlatGrey[] = {0xFFF4F5F7, 0xFFE5E7EB, 0xFFE5E7EB, 0xFFFBFBFC};
  constexpr SkColor kFlatWhite[] = {kWhite, kWhite, kWhite, 0xFFFBFBFC};
  constexpr SkColor kGreyText[] = {0xFF7F7F7F, 0xFF7F7F7F, 0xFF7F7F7F, 0xFFCCCCCC};
  constexpr SkColor kDarkText[] = {0xFF303030, 0xFF303030, 0xFF303030, 0xFFCCCCCC};

  // The colour arguments are border, background, text. Style 1, for example, has a blue border and
  // blue text on white.
  RegisterStyle(0, MakeLabelButtonStyle(false, kBlue, kBlue, kWhites));         // filled blue
  RegisterStyle(1, MakeLabelButtonStyle(false, kBlue, kWhites, kBlue));         // outlined blue
  RegisterStyle(2, MakeLabelButtonStyle(false, kGrey, kWhites, kGrey));         // outlined grey
  RegisterStyle(3, MakeLabelButtonStyle(false, kPink, kPink, kWhites));         // filled pink
  RegisterStyle(4, MakeLabelButtonStyle(false, kPink, kWhites, kPink));         // outlined pink
  RegisterStyle(5, MakeLabelButtonStyle(true, kFlatBorder, kFlatGrey, kGreyText));
  RegisterStyle(6, MakeLabelButtonStyle(true, kFlatBorder, kFlatGrey, kDarkText));
  RegisterStyle(7, MakeLabelButtonStyle(true, kFlatBorder, kFlatWhite, kDarkText));
}

void OrvelleLabelButton::RegisterStyle(int id, const LabelButtonStyle& style) {
  // The first registration of an id stays.
  if (!StyleTable().emplace(id, style).second)
    DCHECK(false);
}

// Copies the entry out, so the caller's style is independent of the table. An unknown id returns
// false and leaves |style| as it was.
bool OrvelleLabelButton::GetStyle(int id, LabelButtonStyle* style) {
  auto it = StyleTable().find(id);
  if (it == StyleTable().end())
    return false;
  *style = it->second;
  return true;
}

OrvelleLabelButton::OrvelleLabelButton(views::ButtonListener* listener,
                                       const base::string16& text)
    : views::LabelButton(listener, text) {
  // The default member value of style_id_ is not enough: only this call fills style_ and gives the
  // label its colours.
  SetStyle(kDefaultStyle, false);
  SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  SetFocusPainter(nullptr);
}

OrvelleLabelButton::~OrvelleLabelButton() = default;

void OrvelleLabelButton::SetStyle(int id, bool repaint) {
  custom_background_ = false;
  style_id_ = id;
  if (id == kNoStyle) {
    set_border(nullptr);
  } else {
    // An existing border is kept. After kNoStyle has removed it, the next real style brings the
    // side insets back.
    if (!border())
      set_border(views::Border::CreateEmptyBorder(0, kBorderInsetHorizontal, 0, kBorderInsetHorizontal));
    // The lookup stays outside DCHECK because release builds do not evaluate that macro's
    // condition.
    bool bRet = GetStyle(id, &style_);
    DCHECK(bRet);
    for (int state = STATE_NORMAL; state < STATE_DISABLED; ++state)
      SetTextColor(static_cast<State>(state), style_.text[state]);
    SetTextColor(STATE_DISABLED, style_.has_disabled_colors
                                     ? style_.text[STATE_DISABLED]
                                     : NativeColor(ui::NativeTheme::kColorId_ButtonDisabledColor));
  }
  if (repaint)
    SchedulePaint();
}

SkColor OrvelleLabelButton::GetBackgroundColor() const {
  if (custom_background_)
    return background_color_;
  if (style_id_ == kNoStyle)
    return SK_ColorWHITE;
  return style_.background[STATE_NORMAL];
}

// Holds for every state, disabled included, until the next SetStyle.
void OrvelleLabelButton::SetBackgroundColor(SkColor color) {
  custom_background_ = true;
  background_color_ = color;
  SchedulePaint();
}

void OrvelleLabelButton::SetTextColorForAllStates(SkColor color) {
  for (int state = STATE_NORMAL; state < STATE_COUNT; ++state)
    SetTextColor(static_cast<State>(state), color);
}

void OrvelleLabelButton::SetImageForAllStates(const gfx::ImageSkia& image) {
  for (int state = STATE_NORMAL; state < STATE_COUNT; ++state)
    SetImage(static_cast<State>(state), image);
}

void OrvelleLabelButton::SetPadding(int width, int height) {
  extra_width_ = width;
  extra_height_ = height;
  PreferredSizeChanged();
}

gfx::Size OrvelleLabelButton::GetPreferredSize() {
  // The kit's button never shrinks; ours follows its text both ways.
  set_min_size(gfx::Size());
  gfx::Size size = views::LabelButton::GetPreferredSize();
  // Padding may be negative, so each side is held at 0 first and raised to the minimum last. Text
  // of 40x20 with padding (10, -1000) gives 50x0, and a minimum of 60x30 makes that 60x30.
  size = gfx::Size(std::max(0, size.width() + extra_width_),
                   std::max(0, size.height() + extra_height_));
  size.SetToMax(minimum_size_);
  return size;
}

gfx::NativeCursor OrvelleLabelButton::GetCursor(const ui::MouseEvent& event) {
  if (!enabled())
    return gfx::kNullCursor;
  if (cursor_ != gfx::kNullCursor)
    return cursor_;
  return ui::kCursorPointer;
}

void OrvelleLabelButton::OnPaint(gfx::Canvas* canvas) {
  if (style_id_ == kNoStyle) {
    views::View::OnPaint(canvas);
    return;
  }
  State s = state();
  SkColor border = style_.border[s];
  SkColor background = style_.background[s];
  if (s == STATE_DISABLED && !style_.has_disabled_colors) {
    border = NativeColor(ui::NativeTheme::kColorId_ButtonDisabledColor);
    background = NativeColor(ui::NativeTheme::kColorId_ButtonBackgroundColor);
  }
  // Comes after the disabled colours so that a custom background replaces the theme's too.
  if (custom_background_)
    background = background_color_;
  if (!paint_frame_)
    return;
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(background);
  orvelle::DrawRoundRectBorder(canvas, 0, 0, width(), height(), kFillRadius, paint);
  paint.setColor(border);
  // The fill above relies on SkPaint starting in fill style. Switching to stroke only now lets one
  // paint serve both calls, with the border drawn over the fill's edge.
  paint.setStyle(SkPaint::kStroke_Style);
  orvelle::StrokeRoundRect(canvas, 0, 0, width(), height(), kBorderRadius, paint);
}

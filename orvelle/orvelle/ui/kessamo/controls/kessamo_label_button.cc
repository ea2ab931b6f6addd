/*
 * Defines the label buttons and fills the style table they draw from. RegisterStyles runs during
 * static initialisation, and each constructor then picks a style by number, so button code holds
 * no colours of its own. The text-only button is the exception: it takes no style and sets font
 * and state colours itself. Minimum sizes are chosen here by style number, apart from the style
 * table.
 */
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label_button.h"

#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "ui/base/cursor/cursor.h"

namespace {

using State = views::CustomButton::ButtonState;

gfx::Size GetStyleMinimumSize(int style) {
  // The statics are scaled on the first call and then kept, so a later change of DPI scale does
  // not reach them.
  static const gfx::Size kMedium = GetSizeByDPIScale(gfx::Size(80, 30));
  static const gfx::Size kWide = GetSizeByDPIScale(gfx::Size(120, 30));
  static const gfx::Size kSmall = GetSizeByDPIScale(gfx::Size(60, 24));
  switch (style) {
    case kStyleDefault:
    case kStyleOutlined:
    case kStyleFunction:
      return kMedium;
    case kStyleFunctionDark:
      return kWide;
    case kStyleSmall:
      return kSmall;
    default:
      // Styles 21 and 22 land here and get an empty minimum size.
      return gfx::Size();
  }
}

// The comma expression runs the registration for its side effect and yields a bool to initialise
// the constant.
const bool g_styles_registered = (KessamoLabelButton::RegisterStyles(), true);

}  // namespace

gfx::Size GetMediumButtonSize() { return GetStyleMinimumSize(kStyleFunction); }

gfx::Size GetWideButtonSize() {
  // Follows the font, not the 120 x 30 of style 19: a sample width of 7 and a font height of 16
  // give 56 x 26.
  return gfx::Size(8 * GetSampleTextWidth(kFontPrimary), kFontPrimary.GetHeight() + 10);
}

void KessamoLabelButton::RegisterStyles() {
  constexpr SkColor kWhite = 0xFFFFFFFF;
  // The four entries are the normal, hovered, pressed and disabled colours. The styles whose three
  // sets all end in 0 pass false as the first argument below; the others pass true.
  constexpr SkColor kBlue[] = {0xFF0EBEFF, 0xFF009BD5, 0xFF009BD5, 0};
  constexpr SkColor kWhites[] = {kWhite, kWhite, kWhite, 0};
  constexpr SkColor kGreyText[] = {0xFF8D9AA4, 0xFF0EBEFF, 0xFF0EBEFF, 0x4C8D9AA4};
  constexpr SkColor kLight[] = {0xFFEDF1F5, 0x4CEDF1F5, 0x4CEDF1F5, 0x4CEDF1F5};
  // 0x4C and 0xB3 are 30 % and 70 % opacity.
  constexpr SkColor kTranslucentBorder[] = {0x4CFFFFFF, 0xB3FFFFFF, 0xB3FFFFFF, 0x4CFFFFFF};
  // Fully transparent until hovered or pressed, so the background shows through.
  constexpr SkColor kTranslucentFill[] = {0x00000000, 0x4CFFFFFF, 0x4CFFFFFF, 0x00000000};

  // The three colour sets are border, fill and text, in that order; swapping the last two turns
  // this filled style into the outlined one below.
  OrvelleLabelButton::RegisterStyle(kStyleDefault, MakeLabelButtonStyle(false, kBlue, kBlue, kWhites));
  OrvelleLabelButton::RegisterStyle(kStyleOutlined, MakeLabelButtonStyle(false, kBlue, kWhites, kBlue));
  OrvelleLabelButton::RegisterStyle(
      kStyleFunction,
      MakeLabelButtonStyle(true, {0xFFD7D7D7, 0xFF0EBEFF, 0xFF0EBEFF, 0x4CD7D7D7},
                {kWhite, kWhite, kWhite, 0x4CFFFFFF}, kGreyText));
  OrvelleLabelButton::RegisterStyle(
      kStyleFunctionDark,
      MakeLabelButtonStyle(true, {0xFF3A3F41, 0xFF0EBEFF, 0xFF0EBEFF, 0x4CD7D7D7},
                {0xFF181E20, 0xFF181E20, 0xFF181E20, 0xFF181E20}, kGreyText));
  OrvelleLabelButton::RegisterStyle(kStyleSmall, MakeLabelButtonStyle(false, kBlue, kWhites, kBlue));
  OrvelleLabelButton::RegisterStyle(
      kStyleLight,
      MakeLabelButtonStyle(true, kLight, kLight, {0xFF2C4457, 0xFF2C4457, 0xFF2C4457, 0x4C2C4457}));
  OrvelleLabelButton::RegisterStyle(
      kStyleTranslucent, MakeLabelButtonStyle(true, kTranslucentBorder, kTranslucentFill,
                                   {kWhite, kWhite, kWhite, 0x4CFFFFFF}));
}

KessamoLabelButton::KessamoLabelButton(views::ButtonListener* listener,
                                       const base::string16& text, int style)
    : OrvelleLabelButton(listener, text) {
  SetStyle(style, false);
  minimum_size_ = GetStyleMinimumSize(style);
  // A range check, so it relies on the style numbers staying contiguous. It covers 16 to 21; style
  // 22 passed here keeps the base class's font, while the constructor below sets 12 px.
  if (style >= kStyleDefault && style <= kStyleLight)
    SetFont(kFontPrimary);
}

KessamoLabelButton::KessamoLabelButton(views::ButtonListener* listener,
                                       const base::string16& text)
    : OrvelleLabelButton(listener, text) {
  SetStyle(kStyleTranslucent, false);
  SetFont(kFontPx12);
}

KessamoLabelButton::~KessamoLabelButton() = default;

const char KessamoActionLabelButton::kViewClassName[] = "KessamoActionLabelButton";

const char* KessamoActionLabelButton::GetClassName() const { return kViewClassName; }

const char KessamoFunctionLabelButton::kViewClassName[] = "KessamoFunctionLabelButton";

const char* KessamoFunctionLabelButton::GetClassName() const { return kViewClassName; }

KessamoTextButton::KessamoTextButton(views::ButtonListener* listener, const base::string16& text,
                                     Size size)
    : OrvelleLabelButton(listener, text) {
  SetStyle(kNoStyle, false);
  bool small = size == kSmall;
  SetFont(small ? kFontPx12 : kFontPrimary);
  SkColor normal = small ? 0xFF536777 : 0xFF8D9AA4;
  SetTextColor(STATE_NORMAL, normal);
  SetTextColor(STATE_HOVERED, 0xFF0EBEFF);
  SetTextColor(STATE_PRESSED, 0xFF0EBEFF);
  // The small size fades its own grey, 0xFF536777 to 0x4C536777; the normal size uses an opaque
  // lighter grey.
  SetTextColor(STATE_DISABLED, small ? SkColorSetA(normal, 0x4C) : 0xFFD7D7D7);
}

KessamoTextButton::~KessamoTextButton() = default;

// The hand is returned whatever the event or the button's state, disabled included.
gfx::NativeCursor KessamoTextButton::GetCursor(const ui::MouseEvent& event) {
  return ui::kCursorHand;
}

#include "orvelle/orvelle/ui/login/login_button.h"

#include <algorithm>

#include "orvelle/orvelle/ui/controls/orvelle_label_button.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "resources/orvelle_resource_ids.h"

namespace {

constexpr SkColor kNormal = 0xFF0EBEFF;
constexpr SkColor kHot = 0xFF009BD5;

void RegisterLoginButtonStyleOnce() {
  LabelButtonStyle existing;
  if (OrvelleLabelButton::GetStyle(kLoginButtonStyle, &existing))
    return;
  const SkColor fill[4] = {kNormal, kHot, kHot, kNormal};
  const SkColor text[4] = {SK_ColorWHITE, SK_ColorWHITE, SK_ColorWHITE, SK_ColorWHITE};
  OrvelleLabelButton::RegisterStyle(kLoginButtonStyle, MakeLabelButtonStyle(false, fill, fill, text));
}

// The sample text's width per character: the button is fifteen
// characters wide whatever the length of the sample text.
int CharacterWidth(const gfx::Font& font) {
  const size_t length = std::max<size_t>(1, GetLocalizedString(IDS_SAMPLE_TEXT).size());
  return GetSampleTextWidth(font) / static_cast<int>(length);
}

// Fifteen characters wide and one and a half lines high, whatever its text.
class LoginButton : public OrvelleLabelButton {
 public:
  LoginButton(views::ButtonListener* listener, const base::string16& text) : OrvelleLabelButton(listener, text) {
    minimum_size_ = gfx::Size(15 * CharacterWidth(kFontPx14), kFontPx14.GetHeight() * 3 / 2);
  }
};

}  // namespace

OrvelleLabelButton* CreateLoginButton(views::ButtonListener* listener, const base::string16& text) {
  RegisterLoginButtonStyleOnce();
  auto* button = new LoginButton(listener, text);
  button->SetStyle(kLoginButtonStyle, false);
  button->SetFont(kFontPrimary);
  button->SetHorizontalAlignment(views::Label::ALIGN_CENTER);
  return button;
}

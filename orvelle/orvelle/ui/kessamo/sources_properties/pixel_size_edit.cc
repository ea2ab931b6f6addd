/*
 * Turns the text of a size edit into a usable number: JudgePixelSize also writes the corrected
 * number back, and its flag feeds ShowPixelSizeNotice, while PixelSizeOr only reads.
 */
#include "orvelle/orvelle/ui/kessamo/sources_properties/pixel_size_edit.h"

#include <string>

#include "base/strings/utf_string_conversions.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_label.h"
#include "orvelle/orvelle/ui/kessamo/controls/kessamo_native_edit_view.h"
#include "orvelle/orvelle/ui/kessamo/sources_properties/property_form.h"
#include "resources/orvelle_resource_ids.h"

namespace property_form {

namespace {

constexpr SkColor kCorrectedColor = 0xFFFB7299;

base::string16 Decimal(int value) {
  return base::UTF8ToUTF16(std::to_string(value));
}

}  // namespace

int JudgePixelSize(KessamoNativeEditView* edit, int limit, bool* corrected) {
  *corrected = false;
  const base::string16 text = edit->GetText();
  int value = 0;
  if (!ReadDecimal(text, &value))
    return 0;
  // A typed 0 counts as corrected but stays in the edit, unlike unreadable text, which returns 0
  // without the flag.
  if (value < 1) {
    *corrected = true;
    return 0;
  }
  if (value > limit) {
    *corrected = true;
    value = limit;
  }
  // With a limit of 4096, "5000" becomes 4096 and is flagged; "0720" becomes 720 without the flag.
  // Matching text is not written again.
  if (Decimal(value) != text)
    edit->SetText(Decimal(value));
  return value;
}

int PixelSizeOr(KessamoNativeEditView* edit, int current) {
  int value = 0;
  return ReadDecimal(edit->GetText(), &value) && value >= 1 ? value : current;
}

KessamoLabel* CreatePixelSizeNotice(int limit) {
  base::string16 text = GetLocalizedString(IDS_PROPERTY_PIXEL_SIZE_RANGE);
  // A text without the placeholder is shown as it is.
  const size_t at = text.find(u"%d");
  if (at != base::string16::npos)
    text.replace(at, 2, Decimal(limit));
  return new KessamoLabel(text);
}

void ShowPixelSizeNotice(KessamoLabel* notice, bool corrected) {
  if (notice)
    notice->SetEnabledColor(corrected ? kCorrectedColor : KessamoLabel::kDefaultColor);
}

}  // namespace property_form

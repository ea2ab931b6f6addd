// How text looks across the program: one call gives a label its font and
// colour. The colour goes through OrvelleLabel's rule (disabled: the same
// colour at alpha 0x4C). UI thread only.
#pragma once

#include "ui/gfx/font.h"

namespace views {
class Label;
}

// The 12 px font (GetPrimaryFont and GetMediumFont are beside the metrics).
const gfx::Font& GetSmallFont();

void ApplyLabelStyleNormal(views::Label* label);      // primary font, 0xFF8D9AA4
void ApplyLabelStyleSmall(views::Label* label);       // 12 px, 0xFF8D9AA4
void ApplyLabelStyleSmallDark(views::Label* label);   // 12 px, 0xFF536777
void ApplyLabelStyleNormalDark(views::Label* label);  // 14 px, 0xFF536777

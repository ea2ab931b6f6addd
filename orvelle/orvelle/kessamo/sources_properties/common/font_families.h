// The font families a text item may use: the installed TrueType and
// OpenType (CFF) families as fontconfig lists them, each name once, in
// fontconfig's order, without the "@" names of vertical East Asian faces.
#pragma once

#include <string>
#include <vector>

#include "base/strings/string16.h"

// Whether a family |name| of a font in |format| (fontconfig's format name)
// belongs in the list.
bool IsListedFontFamily(const std::string& name, const std::string& format);

std::vector<base::string16> EnumerateFontFamilies();

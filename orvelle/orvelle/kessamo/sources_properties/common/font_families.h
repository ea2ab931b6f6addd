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

// The installed family that draws |face|: the face itself when it is
// installed, else what fontconfig puts in its place (a generic name such as
// "Sans", an empty one or a face this machine lacks). Empty when nothing
// matches.
base::string16 MatchFontFamily(const base::string16& face);

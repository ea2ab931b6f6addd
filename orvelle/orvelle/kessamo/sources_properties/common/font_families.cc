/*
 * Lists the installed font families and resolves a face name to an installed one, both through
 * fontconfig's current configuration. The objects fontconfig hands out are owned by unique_ptrs
 * with the deleters below, and strings read from a pattern belong to it, so they are converted to
 * string16 before the pattern goes.
 */
#include "orvelle/orvelle/kessamo/sources_properties/common/font_families.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <set>

#include "base/strings/utf_string_conversions.h"

namespace {

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

}  // namespace

bool IsListedFontFamily(const std::string& name, const std::string& format) {
  // For example "@SimSun" is refused whatever its format, and so is a "Type 1" font under a plain
  // name.
  if (name.empty() || name[0] == '@')
    return false;
  return format == "TrueType" || format == "CFF";
}

std::vector<base::string16> EnumerateFontFamilies() {
  std::vector<base::string16> families;
  std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
  // The argument list is variadic and ends at a null pointer; the cast makes sure a pointer is
  // passed.
  std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
      FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, static_cast<char*>(nullptr)));
  if (!pattern || !objects)
    return families;
  std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
  if (!fonts)
    return families;
  std::set<std::string> seen;
  for (int i = 0; i < fonts->nfont; ++i) {
    FcChar8* format = nullptr;
    // A font without a format cannot be judged, so it is left out.
    if (FcPatternGetString(fonts->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch)
      continue;
    // A family may carry several names (localised ones among them); each
    // is a name the user may look for.
    FcChar8* family = nullptr;
    // Asking for an index past the last name fails, which ends the loop.
    for (int n = 0; FcPatternGetString(fonts->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n) {
      const std::string name(reinterpret_cast<const char*>(family));
      // Several styles of a family report the same name; the insert succeeds for the first alone,
      // while the vector keeps fontconfig's order.
      if (IsListedFontFamily(name, reinterpret_cast<const char*>(format)) && seen.insert(name).second)
        families.push_back(base::UTF8ToUTF16(name));
    }
  }
  return families;
}

base::string16 MatchFontFamily(const base::string16& face) {
  std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
  if (!pattern)
    return base::string16();
  const std::string name = base::UTF16ToUTF8(face);
  if (!name.empty())
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  // FcFontMatch expects both substitutions to have been made on the pattern. With an empty face no
  // family was added, so they determine the choice.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, PatternDeleter> match(FcFontMatch(nullptr, pattern.get(), &result));
  FcChar8* family = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch)
    return base::string16();
  return base::UTF8ToUTF16(reinterpret_cast<const char*>(family));
}

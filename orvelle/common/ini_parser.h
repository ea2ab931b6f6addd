// Reads INI text into "section.key" -> value pairs, as the feature file
// needs: lines split at CR and LF; empty lines and lines starting with '#'
// or ';' are skipped; "[name]" starts a section (named up to its last ']');
// other lines split at the first '=' (lines without one are skipped); a
// section or key containing '.' is ignored; nothing is trimmed.
#pragma once

#include <map>
#include <string>

namespace orvelle {

std::map<std::string, std::string> ParseIniText(const std::string& text);

}  // namespace orvelle

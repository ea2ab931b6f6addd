/*
 * Makes one pass over the text, remembering the current section and storing each accepted pair
 * under the joined name.
 */
#include "orvelle/common/ini_parser.h"

namespace orvelle {

std::map<std::string, std::string> ParseIniText(const std::string& text) {
  std::map<std::string, std::string> values;
  std::string section;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      section = line.substr(1);
      size_t close = section.rfind(']');
      if (close != std::string::npos) section.erase(close);
      continue;
    }
    size_t equal = line.find('=');
    if (equal == std::string::npos) continue;
    std::string key = line.substr(0, equal);
    // A dot inside either part would make joined names ambiguous: "a.b" with "c" and "a" with
    // "b.c" both give "a.b.c".
    if (section.find('.') != std::string::npos || key.find('.') != std::string::npos) continue;
    // A repeated key overwrites the earlier value.
    values[section + "." + key] = line.substr(equal + 1);
  }
  return values;
}

}  // namespace orvelle

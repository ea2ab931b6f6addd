/*
 * Reads the keymap once through xmodmap and sorts its keycodes into free and bound, then gives
 * each non-ASCII code point not found among the bound ones the next free keycode, with one xmodmap
 * command apiece. The text is decoded to code points first because the keysyms are written as U
 * and hex digits. A failure midway leaves the bindings already made in place.
 */
#include "tests/support/x_keymap.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <vector>

namespace orvelle_test {

namespace {

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe))
      out += buffer;
    pclose(pipe);
  }
  return out;
}

std::vector<char32_t> NonAsciiCodePoints(const std::string& utf8) {
  std::vector<char32_t> points;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = utf8[i];
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Keeps the low 5, 4 or 3 bits for lengths 2, 3 and 4: C3 A9 starts as 3, then 3 << 6 | 0x29
    // gives 0xE9.
    char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + k < utf8.size(); ++k)
      point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    if (point >= 0x80)
      points.push_back(point);
    i += length;
  }
  return points;
}

}  // namespace

bool BindCharactersToKeys(const std::string& utf8) {
  // "keycode  N = a A ..." for bound keys, "keycode  N =" for free ones.
  std::istringstream keymap(Output("xmodmap -pke 2>/dev/null"));
  std::vector<int> free_keycodes;
  std::set<std::string> bound;
  for (std::string line; std::getline(keymap, line);) {
    int keycode = 0;
    char rest[256] = {};
    // With nothing after the equals sign the second conversion fails, so a free keycode counts 1.
    const int fields = std::sscanf(line.c_str(), "keycode %d = %255[^\n]", &keycode, rest);
    if (fields == 1)
      free_keycodes.push_back(keycode);
    else if (fields == 2)
      bound.insert(rest);
  }
  // Empty output from xmodmap ends here too, even for pure ASCII text.
  if (free_keycodes.empty())
    return false;
  size_t next = 0;
  for (char32_t point : NonAsciiCodePoints(utf8)) {
    char keysym[16];
    std::snprintf(keysym, sizeof keysym, "U%04X", static_cast<unsigned>(point));
    bool already = false;
    for (const std::string& keys : bound)
      already = already || keys.find(keysym) != std::string::npos;
    if (already)
      continue;
    if (next == free_keycodes.size())
      return false;
    const std::string command =
        "xmodmap -e 'keycode " + std::to_string(free_keycodes[next++]) + " = " + keysym + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
      return false;
    // A character repeated in the text then takes no second keycode.
    bound.insert(keysym);
  }
  return true;
}

}  // namespace orvelle_test

// The size and colour an embedded page asks for in its address, as the
// query parameter "pc_ui=<width>,<height>,<rgb hex>,<number>".
//
//   PcUiParams p = ParsePcUiParams("http://host/page?pc_ui=290,320,ffffff,0");
//   // p.width "290", p.height "320", p.colour "ffffff", p.fourth "0"
#pragma once

#include <cstdint>
#include <string>

struct PcUiParams {
  std::string url;  // the address given
  std::string width;
  std::string height;
  std::string colour;  // hexadecimal RGB; drawn opaque
  std::string fourth;
};

// The parameter counts only after a "?"; other parameters may stand before
// or after it. Without a usable parameter every field but |url| is empty.
PcUiParams ParsePcUiParams(const std::string& url);

// The width and height asked for, as whole numbers of at most nine digits
// each; false when either is missing.
bool GetPcUiSize(const PcUiParams& params, int* width, int* height);
// The colour asked for as opaque 0xFFRRGGBB; false when it is missing or
// longer than six digits.
bool GetPcUiColour(const PcUiParams& params, uint32_t* colour);

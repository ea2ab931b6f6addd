// Images and page parameters of the room's feature pages.
#pragma once

#include <string>

// The size parameters the site puts into the address of an embedded page
// ("pc_ui=<width>,<height>,<colour>,<n>"), each as given; empty when the
// address carries none.
struct PcUiParams {
  std::string url;
  std::string width;
  std::string height;
  std::string colour;
  std::string fourth;
};

PcUiParams ParsePcUiParams(const std::string& url);

/*
 * Splits the four comma-separated values after pc_ui= out of an address; one that does not match
 * comes back with just its url set.
 */
#include "orvelle/orvelle/kessamo/gift_image/image_fetcher.h"

#include <regex>

PcUiParams ParsePcUiParams(const std::string& url) {
  static const std::regex kPattern(".*?\\?.*?pc_ui=(\\d*),(\\d*),([0-9a-fA-F]*?),(\\d*).*");
  PcUiParams params;
  params.url = url;
  std::smatch match;
  if (!std::regex_match(url, match, kPattern))
    return params;
  params.width = match[1];
  params.height = match[2];
  params.colour = match[3];
  params.fourth = match[4];
  return params;
}

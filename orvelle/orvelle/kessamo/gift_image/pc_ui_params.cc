#include "orvelle/orvelle/kessamo/gift_image/pc_ui_params.h"

#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view kParameter = "pc_ui=";

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Takes the run of characters of |accept| at the start of |rest|, then the
// comma after it when |comma| is set; false when the comma is missing.
template <typename Accept>
bool TakeField(std::string_view* rest, Accept accept, bool comma, std::string* field) {
  size_t length = 0;
  while (length < rest->size() && accept((*rest)[length]))
    ++length;
  *field = std::string(rest->substr(0, length));
  rest->remove_prefix(length);
  if (!comma)
    return true;
  if (rest->empty() || rest->front() != ',')
    return false;
  rest->remove_prefix(1);
  return true;
}

// The four fields of the "pc_ui=" at the start of |text|; false when its
// form does not hold.
bool ParseAt(std::string_view text, PcUiParams* params) {
  text.remove_prefix(kParameter.size());
  PcUiParams parsed;
  if (!TakeField(&text, IsDigit, true, &parsed.width) || !TakeField(&text, IsDigit, true, &parsed.height) ||
      !TakeField(&text, IsHexDigit, true, &parsed.colour) || !TakeField(&text, IsDigit, false, &parsed.fourth)) {
    return false;
  }
  params->width = std::move(parsed.width);
  params->height = std::move(parsed.height);
  params->colour = std::move(parsed.colour);
  params->fourth = std::move(parsed.fourth);
  return true;
}

}  // namespace

// Linear in the address: the first well-formed occurrence after the first
// "?" wins, the one a lazy match of the whole address would pick.
PcUiParams ParsePcUiParams(const std::string& url) {
  PcUiParams params;
  params.url = url;
  const size_t question = url.find('?');
  if (question == std::string::npos)
    return params;
  std::string_view rest = std::string_view(url).substr(question + 1);
  for (size_t at = rest.find(kParameter); at != std::string_view::npos; at = rest.find(kParameter, at + 1)) {
    if (ParseAt(rest.substr(at), &params))
      break;
  }
  return params;
}

bool GetPcUiSize(const PcUiParams& params, int* width, int* height) {
  // The parser took digits only: the length bounds the value.
  if (params.width.empty() || params.width.size() > 9 || params.height.empty() || params.height.size() > 9)
    return false;
  *width = std::atoi(params.width.c_str());
  *height = std::atoi(params.height.c_str());
  return true;
}

bool GetPcUiColour(const PcUiParams& params, uint32_t* colour) {
  if (params.colour.empty() || params.colour.size() > 6)
    return false;
  *colour = 0xFF000000u | static_cast<uint32_t>(std::strtoul(params.colour.c_str(), nullptr, 16));
  return true;
}

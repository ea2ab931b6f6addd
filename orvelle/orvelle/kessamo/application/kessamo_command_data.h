// Records that live-streaming commands carry as their data.
#pragma once

#include <string>

// IDC_SHOW_WEB_DIALOG and IDC_SHOW_LUCKY_GIFT: the page to open (UTF-8)
// and how to open it; an empty url opens nothing (or the native lucky-gift
// window).
struct WebPageRequest {
  std::string url;
  int flag = 0;
};

// Gift icons, gift configuration and the built-in images (badges, digit
// glyphs) by key. The overlay and the room windows read them through this
// interface; the lookups that may reach the network block the calling
// thread and never run on the UI thread. ParsePcUiParams reads the size
// parameters of an embedded page's address.
#pragma once

#include <string>

class ImageFetcher {
 public:
  // The process-wide fetcher.
  static ImageFetcher* GetInstance();

  virtual ~ImageFetcher() = default;

  // The encoded bytes of built-in image `key` (0-23), empty for any other.
  virtual std::string GetBuiltinImageData(int key) = 0;
  // The encoded bytes of the gift's icon, empty when none can be had.
  virtual std::string FetchImagePath(int gift_id) = 0;
  virtual bool IsGoldGift(int gift_id) = 0;
  // The gift's type (1, 2, 3, ...), -1 when unknown.
  virtual int GetGiftType(int gift_id) = 0;
  // The gift's configured number (seconds a combo strip stays), -1 when unknown.
  virtual int GetGiftConfigValue(int gift_id) = 0;
};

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

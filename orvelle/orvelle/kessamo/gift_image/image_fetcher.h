// Gift icons, gift configuration and the built-in images (badges, digit
// glyphs) by key. The overlay and the room windows read them through this
// interface; the lookups that may reach the network block the calling
// thread and never run on the UI thread. ImageFetcherImpl
// (image_fetcher_impl.h) is the process's one. ParsePcUiParams
// (pc_ui_params.h) reads the size parameters of an embedded page's address.
#pragma once

#include <cstdint>
#include <string>

#include "orvelle/orvelle/kessamo/gift_image/pc_ui_params.h"

class ImageFetcher {
 public:
  // The process-wide fetcher.
  static ImageFetcher* GetInstance();

  virtual ~ImageFetcher() = default;

  // The encoded bytes of built-in image `key` (0-23), empty for any other.
  virtual std::string GetBuiltinImageData(int key) = 0;
  // The encoded bytes of the gift's icon, empty when none can be had.
  virtual std::string FetchImagePath(int gift_id) = 0;
  // The icon's bytes when they are in memory, else empty; never waits for
  // the disk or the network, so the UI thread may ask.
  virtual std::string GetCachedImagePath(int gift_id) { return std::string(); }
  virtual bool IsGoldGift(int gift_id) = 0;
  // The gift's type (1, 2, 3, ...), -1 when unknown.
  virtual int GetGiftType(int gift_id) = 0;
  // The gift's configured number (seconds a combo strip stays), -1 when unknown.
  virtual int64_t GetGiftConfigValue(int gift_id) = 0;
};


// An image fetcher for tests: small generated PNGs for the built-in keys
// and for gift ids the test names, and a gift configuration it sets.
#pragma once

#include <map>
#include <set>
#include <string>

#include "orvelle/orvelle/kessamo/gift_image/image_fetcher.h"

// PNG bytes of a `width` x `height` image filled with `argb` (with a darker
// frame, so scaling shows).
std::string MakePngBytes(int width, int height, uint32_t argb);
// The same image as JPEG or BMP bytes (gdk-pixbuf savers).
std::string MakeEncodedBytes(int width, int height, uint32_t argb, const char* format);

class FakeImageFetcher : public ImageFetcher {
 public:
  FakeImageFetcher();

  std::string GetBuiltinImageData(int key) override;
  std::string FetchImagePath(int gift_id) override;
  bool IsGoldGift(int gift_id) override { return gold_.count(gift_id) > 0; }
  int GetGiftType(int gift_id) override;
  int64_t GetGiftConfigValue(int gift_id) override;

  void SetGiftImage(int gift_id, std::string bytes) { gifts_[gift_id] = std::move(bytes); }
  void SetGold(int gift_id) { gold_.insert(gift_id); }
  void SetGiftConfig(int gift_id, int type, int value) { config_[gift_id] = {type, value}; }
  void RemoveBuiltin(int key) { builtins_.erase(key); }

  int builtin_fetches(int key) const;
  int gift_fetches(int gift_id) const;

 private:
  std::map<int, std::string> builtins_;
  std::map<int, std::string> gifts_;
  std::set<int> gold_;
  std::map<int, std::pair<int, int>> config_;
  std::map<int, int> builtin_fetches_;
  std::map<int, int> gift_fetches_;
};

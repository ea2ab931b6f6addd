// Images placed freely on a canvas, outside any text: one image fitted into
// a box (ImageStub), or a number drawn with digit images between an
// optional prefix and suffix image (NumberImageStub). Both keep the
// decoded images and make device bitmaps only when prepared for a target.
// Used on the thread that owns their item or effect.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "orvelle/orvelle/ui/kessamo/danmaku_qina/surface_ref.h"

class ImageFetcher;
class Sculptor;

class StubBase {
 public:
  virtual ~StubBase() = default;

  void set_position(float x, float y) {
    x_ = x;
    y_ = y;
  }
  void set_width(float width) { width_ = width; }
  void set_height(float height) { height_ = height; }
  void set_opacity(float opacity) { opacity_ = opacity; }
  float x() const { return x_; }
  float y() const { return y_; }
  float width() const { return width_; }
  float height() const { return height_; }
  float opacity() const { return opacity_; }

 private:
  float x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  float opacity_ = 1.0f;
};

class ImageStub : public StubBase {
 public:
  explicit ImageStub(SurfaceRef image);

  void Prepare(cairo_t* target, bool hardware);
  // Fitted into the box, centred, never stretched.
  void Draw(Sculptor* sculptor, float offset_x, float offset_y);
  void ReleaseDeviceResources() { bitmap_.reset(); }

 private:
  bool hardware_ = false;
  SurfaceRef bitmap_;
  SurfaceRef image_;
};

class NumberImageStub : public StubBase {
 public:
  static constexpr int kPrefixSlot = 10;
  static constexpr int kSuffixSlot = 11;

  explicit NumberImageStub(ImageFetcher* fetcher);

  // Nothing for n <= 0: the previous number stays.
  void SetNumber(int n);
  void SetShowSuffix(bool show);
  // Prefix + suffix (when shown) + digits; missing glyphs count 0.
  float GetWidth() const;
  void Prepare(cairo_t* target, bool hardware);
  void Draw(Sculptor* sculptor, float offset_x, float offset_y);
  void ReleaseDeviceResources();

  const std::vector<int>& digits() const { return digits_; }
  int fetch_count_for_testing() const { return fetches_; }

 private:
  struct Slot {
    bool fetched = false;
    std::string bytes;
    SurfaceRef image;
    SurfaceRef bitmap;
  };

  // Fetches and decodes the slot's image once.
  void Load(int slot);
  float GlyphWidth(const Slot& slot) const;

  ImageFetcher* fetcher_;
  bool show_suffix_ = false;
  bool hardware_ = false;
  Slot slots_[12];
  std::vector<int> digits_;
  int fetches_ = 0;
};

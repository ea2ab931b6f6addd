#ifndef UI_GFX_PLATFORM_FONT_PANGO_H_
#define UI_GFX_PLATFORM_FONT_PANGO_H_

#include <mutex>
#include <string>

typedef struct _PangoFontDescription PangoFontDescription;

namespace gfx {

// The shared, immutable part of a Font. Metrics are measured once, on first
// use, with the calling thread's Pango font map.
class PlatformFontPango {
 public:
  PlatformFontPango(const std::string& family, int size_px, int style);
  PlatformFontPango(const PlatformFontPango&) = delete;
  PlatformFontPango& operator=(const PlatformFontPango&) = delete;

  // The family of the default UI font, looked up once per process.
  static const std::string& DefaultFamily();
  static constexpr int kDefaultFontSizePx = 12;

  const std::string& family() const { return family_; }
  int size_px() const { return size_px_; }
  int style() const { return style_; }

  int height() const;
  int baseline() const;
  int cap_height() const;
  int average_width() const;

  PangoFontDescription* CreateDescription() const;

 private:
  void EnsureMetrics() const;

  const std::string family_;
  const int size_px_;
  const int style_;
  mutable std::once_flag metrics_once_;
  mutable int height_ = 0;
  mutable int baseline_ = 0;
  mutable int cap_height_ = 0;
  mutable int average_width_ = 0;
};

}  // namespace gfx

#endif  // UI_GFX_PLATFORM_FONT_PANGO_H_

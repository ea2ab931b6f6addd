// Lays out and draws the text of a text source with Pango and Cairo into a
// BGRA pixel buffer (straight alpha), ready for upload as a texture. Runs
// without an engine or a display.
#ifndef OBS_PLUGINS_TEXT_LAYOUT_RENDERER_H_
#define OBS_PLUGINS_TEXT_LAYOUT_RENDERER_H_

#include <obs-data.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvelle_sources {

enum class TextAlign { kLeft, kCenter, kRight };
enum class TextVAlign { kTop, kCenter, kBottom };

// Font flags as the collection stores them in "font"."flags".
constexpr int kFontBold = 1;
constexpr int kFontItalic = 2;
constexpr int kFontUnderline = 4;
constexpr int kFontStrikeout = 8;

struct TextStyle {
  std::string text;
  std::string face = "Sans";
  int size_px = 36;
  int flags = 0;
  uint32_t color_abgr = 0xFFFFFF;  // colours are stored ABGR; alpha comes from the opacities
  int opacity = 100;
  bool outline = false;
  uint32_t outline_color_abgr = 0xFFFFFF;
  int outline_size = 2;
  int outline_opacity = 100;
  uint32_t background_abgr = 0;
  int background_opacity = 0;
  TextAlign align = TextAlign::kLeft;
  TextVAlign valign = TextVAlign::kTop;
  bool extents = false;  // a fixed box of extents_cx × extents_cy
  int extents_cx = 100;
  int extents_cy = 100;
  bool extents_wrap = true;
  bool vertical = false;  // one character per line
};

struct RenderedText {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgra;  // width * height * 4, straight alpha
};

// Reads the style from a text source's settings. "read_from_file" makes the
// text the content of "file" (at most 64 KiB of it).
TextStyle TextStyleFromSettings(obs_data_t *settings);

// The default settings of a text source.
void SetTextDefaults(obs_data_t *settings);

// An empty text gives an empty picture (0 × 0).
RenderedText RenderText(const TextStyle &style);

}  // namespace orvelle_sources

#endif  // OBS_PLUGINS_TEXT_LAYOUT_RENDERER_H_

// "meshmodel_filter": the face sticker of a camera. With no face tracker on
// this platform the sticker chosen by the camera's "face_sticker_index"
// (1 … 8) is drawn at a fixed place of the picture: "pos_x" and "pos_y" are
// the sticker's centre as fractions of the picture, "size" its width as a
// fraction of the picture's width.
#include <cairo.h>
#include <graphics/graphics.h>
#include <obs-module.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "obs/plugins/plugin_registry.h"

namespace orvelle_sources {
namespace {

// Draws a star over the picture of the source the filter sits on. Each tick compares the parent's
// chosen index with the last one seen and, on a change, paints the star with cairo and uploads it
// as a texture; rendering passes the picture on and draws that texture over it. Both work on the
// MeshModelFilter that Create() allocates and Destroy() frees, while Update() sets only the place
// and the size.
constexpr int kStickerSide = 256;
constexpr double kPalette[8][3] = {{1.0, 0.4, 0.6}, {1.0, 0.8, 0.2}, {0.4, 0.8, 1.0}, {0.6, 1.0, 0.5},
                                   {1.0, 0.5, 0.3}, {0.8, 0.5, 1.0}, {1.0, 1.0, 1.0}, {0.3, 0.3, 0.3}};

struct MeshModelFilter {
  // Stays the first member, as Create() sets it by position.
  obs_source_t *context = nullptr;
  // Owned by the filter; null while there is nothing to draw.
  gs_texture_t *sticker = nullptr;
  int sticker_index = 0;
  float pos_x = 0.5f, pos_y = 0.25f, size = 0.3f;
};

// A star with as many points as the index plus four, in the index's colour.
std::vector<uint8_t> DrawSticker(int index) {
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kStickerSide, kStickerSide);
  cairo_t *cr = cairo_create(surface);
  const int points = index + 4;
  const double centre = kStickerSide / 2.0;
  // Even corners lie on the outer radius (0.48 * 256, about 123 pixels), odd ones on the inner
  // (about 56), starting straight up. Index 1 gives 5 points, so 10 corners 36 degrees apart.
  for (int i = 0; i < points * 2; ++i) {
    const double radius = (i % 2 == 0 ? 0.48 : 0.22) * kStickerSide;
    const double angle = M_PI * i / points - M_PI / 2;
    // The first call finds no current point and so acts as a move to that corner.
    cairo_line_to(cr, centre + radius * std::cos(angle), centre + radius * std::sin(angle));
  }
  cairo_close_path(cr);
  // Needs an index of at least 1, which VideoTick() sees to; index 9 takes the first colour again.
  const double *rgb = kPalette[(index - 1) % 8];
  cairo_set_source_rgba(cr, rgb[0], rgb[1], rgb[2], 1.0);
  cairo_fill(cr);
  cairo_surface_flush(surface);
  // Cairo keeps premultiplied alpha; textures here take straight alpha.
  std::vector<uint8_t> pixels(kStickerSide * kStickerSide * 4);
  const uint8_t *data = cairo_image_surface_get_data(surface);
  // Cairo may pad its rows, so the input steps by the stride while the output is packed.
  const int stride = cairo_image_surface_get_stride(surface);
  for (int row = 0; row < kStickerSide; ++row) {
    for (int col = 0; col < kStickerSide; ++col) {
      const uint8_t *in = data + row * stride + col * 4;
      uint8_t *out = pixels.data() + (row * kStickerSide + col) * 4;
      const unsigned alpha = in[3];
      // Dividing by alpha undoes the premultiplication: 64 at alpha 128 becomes 64 * 255 / 128 =
      // 127. Clear pixels become 0, which avoids a division by zero, and the minimum keeps the
      // result within a byte.
      for (int c = 0; c < 3; ++c)
        out[c] = alpha ? static_cast<uint8_t>(std::min(255u, in[c] * 255u / alpha)) : 0;
      out[3] = in[3];
    }
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return pixels;
}

void Update(void *data, obs_data_t *settings) {
  auto *filter = static_cast<MeshModelFilter *>(data);
  filter->pos_x = static_cast<float>(obs_data_get_double(settings, "pos_x"));
  filter->pos_y = static_cast<float>(obs_data_get_double(settings, "pos_y"));
  // The clamp keeps the sticker's width above zero and within the picture's; the position is taken
  // as given.
  filter->size = std::clamp(static_cast<float>(obs_data_get_double(settings, "size")), 0.01f, 1.f);
}

void *Create(obs_data_t *settings, obs_source_t *context) {
  auto *filter = new MeshModelFilter{context};
  Update(filter, settings);
  return filter;
}

// Textures must be destroyed inside the graphics context. Clearing the pointer makes a second call
// harmless and tells VideoRender() to draw no sticker.
void DestroySticker(MeshModelFilter *filter) {
  if (!filter->sticker)
    return;
  obs_enter_graphics();
  gs_texture_destroy(filter->sticker);
  obs_leave_graphics();
  filter->sticker = nullptr;
}

void Destroy(void *data) {
  auto *filter = static_cast<MeshModelFilter *>(data);
  DestroySticker(filter);
  delete filter;
}

// Follows the camera's sticker choice.
void VideoTick(void *data, float) {
  auto *filter = static_cast<MeshModelFilter *>(data);
  obs_source_t *parent = obs_filter_get_parent(filter->context);
  if (!parent)
    return;
  // Comes with a reference of its own, hence the release below.
  obs_data_t *settings = obs_source_get_settings(parent);
  const int index = static_cast<int>(obs_data_get_int(settings, "face_sticker_index"));
  obs_data_release(settings);
  if (index == filter->sticker_index)
    return;
  // Stored for 0 and negative values too, so that the old sticker is dropped once and later ticks
  // return early.
  filter->sticker_index = index;
  DestroySticker(filter);
  if (index <= 0)
    return;
  const std::vector<uint8_t> pixels = DrawSticker(index);
  const uint8_t *planes[] = {pixels.data()};
  obs_enter_graphics();
  filter->sticker = gs_texture_create(kStickerSide, kStickerSide, GS_BGRA, 1, planes, 0);
  obs_leave_graphics();
}

void VideoRender(void *data, gs_effect_t *) {
  auto *filter = static_cast<MeshModelFilter *>(data);
  // Comes before the checks, so the picture is passed on even without a sticker and lies beneath
  // it otherwise.
  obs_source_skip_video_filter(filter->context);
  obs_source_t *target = obs_filter_get_target(filter->context);
  if (!filter->sticker || !target)
    return;
  const float width = static_cast<float>(obs_source_get_base_width(target));
  const float height = static_cast<float>(obs_source_get_base_height(target));
  if (width <= 0 || height <= 0)
    return;
  const float side = width * filter->size;
  gs_effect_t *effect = obs_get_base_effect(OBS_EFFECT_DEFAULT);
  gs_effect_set_texture(gs_effect_get_param_by_name(effect, "image"), filter->sticker);
  gs_matrix_push();
  // Moves from the centre to the top left corner: on 640x360 with the defaults the side is 192, so
  // the corner is at (224, -6).
  gs_matrix_translate3f(width * filter->pos_x - side / 2, height * filter->pos_y - side / 2, 0.f);
  while (gs_effect_loop(effect, "Draw"))
    gs_draw_sprite(filter->sticker, 0, static_cast<uint32_t>(side), static_cast<uint32_t>(side));
  gs_matrix_pop();
}

void GetDefaults(obs_data_t *settings) {
  obs_data_set_default_double(settings, "pos_x", 0.5);
  obs_data_set_default_double(settings, "pos_y", 0.25);
  obs_data_set_default_double(settings, "size", 0.3);
}

obs_properties_t *GetProperties(void *) {
  obs_properties_t *props = obs_properties_create();
  obs_properties_add_float_slider(props, "pos_x", "Horizontal position", 0.0, 1.0, 0.01);
  obs_properties_add_float_slider(props, "pos_y", "Vertical position", 0.0, 1.0, 0.01);
  obs_properties_add_float_slider(props, "size", "Size", 0.01, 1.0, 0.01);
  return props;
}

}  // namespace

void RegisterMeshModelFilter() {
  static obs_source_info info = [] {
    // Zeroed first, so callbacks not set below stay null, which libobs takes as not provided.
    obs_source_info i{};
    i.id = "meshmodel_filter";
    i.type = OBS_SOURCE_TYPE_FILTER;
    i.output_flags = OBS_SOURCE_VIDEO;
    i.get_name = [](void *) -> const char * { return "Face sticker"; };
    i.create = Create;
    i.destroy = Destroy;
    i.update = Update;
    i.get_defaults = GetDefaults;
    i.get_properties = GetProperties;
    i.video_tick = VideoTick;
    i.video_render = VideoRender;
    return i;
  }();
  obs_register_source(&info);
}

}  // namespace orvelle_sources

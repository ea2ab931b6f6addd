// "text_gdiplus": the text source of our scene collections, with the keys
// they store, drawn with Pango and Cairo and shown as one texture.
#include <graphics/graphics.h>
#include <obs-module.h>

#include "obs/plugins/plugin_registry.h"
#include "obs/plugins/text_layout_renderer.h"

namespace orvelle_sources {
namespace {

// The state of one source. The texture may be null, and width and height are then 0; Update keeps
// the three in step.
struct TextSource {
  obs_source_t *self = nullptr;
  gs_texture_t *texture = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
};

// Runs on creation and on each settings change, and redraws the text from scratch. The drawing is
// done before the graphics context is entered, so the context is held only while the textures are
// exchanged.
void Update(void *data, obs_data_t *settings) {
  auto *text = static_cast<TextSource *>(data);
  const RenderedText rendered = RenderText(TextStyleFromSettings(settings));
  obs_enter_graphics();
  if (text->texture)
    gs_texture_destroy(text->texture);
  // Cleared at once, so that text with nothing to draw leaves null behind and not a pointer to the
  // destroyed texture.
  text->texture = nullptr;
  // A width of 0 means there is nothing to show; no texture is made then and VideoRender draws
  // nothing.
  if (rendered.width > 0) {
    const uint8_t *planes[] = {rendered.bgra.data()};
    text->texture = gs_texture_create(rendered.width, rendered.height, GS_BGRA, 1, planes, 0);
  }
  obs_leave_graphics();
  // The size follows the texture, not the rendered text, so a texture that could not be created is
  // reported as 0 by 0.
  text->width = text->texture ? static_cast<uint32_t>(rendered.width) : 0;
  text->height = text->texture ? static_cast<uint32_t>(rendered.height) : 0;
}

void *Create(obs_data_t *settings, obs_source_t *source) {
  // Sets only self; the other members take their defaults, so the first Update finds a null
  // texture and destroys nothing.
  auto *text = new TextSource{source};
  Update(text, settings);
  return text;
}

// Textures may be destroyed only inside the graphics context, which is entered just when there is
// one to destroy.
void Destroy(void *data) {
  auto *text = static_cast<TextSource *>(data);
  if (text->texture) {
    obs_enter_graphics();
    gs_texture_destroy(text->texture);
    obs_leave_graphics();
  }
  delete text;
}

// The source does not ask for custom drawing, so libobs has already started |effect| and its pass;
// this only has to set the image and draw one sprite.
void VideoRender(void *data, gs_effect_t *effect) {
  auto *text = static_cast<TextSource *>(data);
  if (!text->texture)
    return;
  // The framebuffer setting is shared with whatever is drawn next, so the earlier value is put
  // back at the end.
  const bool previous = gs_framebuffer_srgb_enabled();
  gs_enable_framebuffer_srgb(true);
  // Sampling as sRGB gives the shader linear values, and the sRGB framebuffer encodes them again
  // on writing. The two settings belong together: with one alone the colours would come out too
  // dark or too bright.
  gs_effect_set_texture_srgb(gs_effect_get_param_by_name(effect, "image"), text->texture);
  gs_draw_sprite(text->texture, 0, text->width, text->height);
  gs_enable_framebuffer_srgb(previous);
}

// The first name of each property is the key under which its value is stored, so renaming one
// would orphan the values in existing collections. Labels can change freely.
obs_properties_t *GetProperties(void *) {
  obs_properties_t *props = obs_properties_create();
  obs_properties_add_bool(props, "read_from_file", "Read from file");
  obs_properties_add_path(props, "file", "Text file", OBS_PATH_FILE, "Text files (*.txt)", nullptr);
  obs_properties_add_text(props, "text", "Text", OBS_TEXT_MULTILINE);
  obs_properties_add_font(props, "font", "Font");
  obs_properties_add_color(props, "color", "Colour");
  obs_properties_add_int_slider(props, "opacity", "Opacity", 0, 100, 1);
  obs_properties_add_bool(props, "vertical", "Vertical");
  obs_properties_add_bool(props, "outline", "Outline");
  obs_properties_add_int(props, "outline_size", "Outline size", 1, 20, 1);
  obs_properties_add_color(props, "outline_color", "Outline colour");
  obs_properties_add_int_slider(props, "outline_opacity", "Outline opacity", 0, 100, 1);
  obs_properties_add_color(props, "bk_color", "Background colour");
  obs_properties_add_int_slider(props, "bk_opacity", "Background opacity", 0, 100, 1);
  obs_property_t *align =
      obs_properties_add_list(props, "align", "Alignment", OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_STRING);
  // The second text is the shown label's stored value; the drawing code receives that string, not
  // the label.
  obs_property_list_add_string(align, "Left", "left");
  obs_property_list_add_string(align, "Center", "center");
  obs_property_list_add_string(align, "Right", "right");
  obs_property_t *valign =
      obs_properties_add_list(props, "valign", "Vertical alignment", OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_STRING);
  obs_property_list_add_string(valign, "Top", "top");
  obs_property_list_add_string(valign, "Center", "center");
  obs_property_list_add_string(valign, "Bottom", "bottom");
  obs_properties_add_bool(props, "extents", "Use a fixed box");
  obs_properties_add_int(props, "extents_cx", "Box width", 1, 8192, 1);
  obs_properties_add_int(props, "extents_cy", "Box height", 1, 8192, 1);
  obs_properties_add_bool(props, "extents_wrap", "Wrap");
  return props;
}

}  // namespace

// Both descriptions are static and filled once by the lambda that initialises them, on the first
// call.
void RegisterTextGdiplusSource() {
  static obs_source_info info = [] {
    obs_source_info i{};
    i.id = "text_gdiplus";
    i.type = OBS_SOURCE_TYPE_INPUT;
    // OBS_SOURCE_SRGB tells libobs that the source handles sRGB itself, which matches what
    // VideoRender does.
    i.output_flags = OBS_SOURCE_VIDEO | OBS_SOURCE_SRGB;
    i.get_name = [](void *) -> const char * { return "Text"; };
    i.create = Create;
    i.destroy = Destroy;
    i.update = Update;
    i.get_defaults = SetTextDefaults;
    i.get_properties = GetProperties;
    // Reads the size Update stored last, so an empty text has a width of 0.
    i.get_width = [](void *data) { return static_cast<TextSource *>(data)->width; };
    i.get_height = [](void *data) { return static_cast<TextSource *>(data)->height; };
    i.video_render = VideoRender;
    return i;
  }();
  obs_register_source(&info);
  // Collections written by newer builds name the same source by its
  // versioned id; both read the same keys.
  static obs_source_info versioned = [] {
    // Starts from a copy of the finished description, so both ids share the same callbacks;
    // changes to info have to be made before this point to reach both.
    obs_source_info i = info;
    i.id = "text_gdiplus_v2";
    // Marks the second id as obsolete, so that it still loads from collections but is not meant to
    // be offered for new sources.
    i.output_flags |= OBS_SOURCE_CAP_OBSOLETE;
    return i;
  }();
  obs_register_source(&versioned);
}

}  // namespace orvelle_sources

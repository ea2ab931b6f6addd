/*
 * Turns a WrapSpec into a registered source type whose instances hold a private child source and
 * pass the engine's calls on to it. The spec travels as the type's data: Create reads it back,
 * translates the settings and makes the child, and the later callbacks work from the spec and
 * child kept in the instance. A chosen test picture takes the place of the child's size and
 * drawing, while audio comes back through a capture callback and is put out under the wrapper's
 * name. Creation and destruction follow an order, since the portal watch and the audio callback
 * must be set up and taken down around the child's life.
 */
#include "obs/plugins/wrapped_source.h"

#include <graphics/vec4.h>

#include <memory>

#include "obs/plugins/portal_start_watch.h"

namespace orvelle_sources {
namespace {

// The child stays null when it could not be created, so the callbacks check it before use. The
// picture is atomic because an update may replace it while a frame is being drawn.
struct WrappedSource {
  obs_source_t *self = nullptr;
  obs_source_t *child = nullptr;
  const WrapSpec *spec = nullptr;
  std::atomic<const TestPicture *> picture{nullptr};
};

// Keeps the pointer and not a copy, so the picture a spec returns must outlive the settings it was
// chosen from.
void ChoosePicture(WrappedSource *wrapped, obs_data_t *settings) {
  wrapped->picture = wrapped->spec->test_picture ? wrapped->spec->test_picture(settings) : nullptr;
}

// Each half in its colour, as the engine's colour source draws one.
void DrawTestPicture(const TestPicture &picture) {
  gs_effect_t *solid = obs_get_base_effect(OBS_EFFECT_SOLID);
  gs_eparam_t *colour = gs_effect_get_param_by_name(solid, "color");
  const bool linear = gs_get_linear_srgb();
  const bool previous = gs_framebuffer_srgb_enabled();
  // The framebuffer's sRGB encoding must match how the colours are unpacked below: linear values
  // are encoded again on writing, the others go through as they are. The earlier state is put back
  // at the end, as later draws depend on it.
  gs_enable_framebuffer_srgb(linear);
  const uint32_t half = picture.width / 2;
  const uint32_t halves[2] = {picture.left_rgb, picture.right_rgb};
  for (int side = 0; side < 2; ++side) {
    // Red and blue change places and alpha becomes opaque: 0xFF8000 turns into 0xFF0080FF.
    const uint32_t rgb = halves[side];
    // vec4's packed form is 0xAABBGGRR.
    const uint32_t packed = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    vec4 value;
    if (linear)
      vec4_from_rgba_srgb(&value, packed);
    else
      vec4_from_rgba(&value, packed);
    gs_effect_set_vec4(colour, &value);
    gs_matrix_push();
    // The left half stays at 0 and the right one moves by half the width: 320 for a picture 640
    // wide.
    gs_matrix_translate3f(static_cast<float>(side * half), 0.f, 0.f);
    while (gs_effect_loop(solid, "Solid"))
      gs_draw_sprite(nullptr, 0, half, picture.height);
    gs_matrix_pop();
  }
  gs_enable_framebuffer_srgb(previous);
}

// The caller owns the returned settings and must release them.
obs_data_t *ChildSettings(const WrapSpec *spec, obs_data_t *settings) {
  obs_data_t *child_settings = obs_data_create();
  spec->translate(settings, child_settings);
  return child_settings;
}

// The engine hands captured audio over already converted to its own mix format, so the rate and
// speakers are taken from the engine's audio settings and not from the child. The child's
// timestamp is kept, which keeps the sound in step. Nothing is put out while the engine has no
// audio set up.
void OnChildAudio(void *param, obs_source_t *, const audio_data *audio, bool) {
  auto *wrapped = static_cast<WrappedSource *>(param);
  obs_audio_info info{};
  if (!obs_get_audio_info(&info))
    return;
  obs_source_audio out{};
  for (size_t i = 0; i < MAX_AV_PLANES; ++i)
    out.data[i] = audio->data[i];
  out.frames = audio->frames;
  out.speakers = info.speakers;
  out.format = AUDIO_FORMAT_FLOAT_PLANAR;
  out.samples_per_sec = info.samples_per_sec;
  out.timestamp = audio->timestamp;
  obs_source_output_audio(wrapped->self, &out);
}

// A weak reference that a failure callback of the portal watch may keep
// past its wrapper.
struct WeakSourceRef {
  // Owns one weak reference. Copying this struct would release it twice, so the callback shares it
  // through a shared_ptr.
  explicit WeakSourceRef(obs_source_t *source) : weak(obs_source_get_weak_source(source)) {}
  ~WeakSourceRef() { obs_weak_source_release(weak); }
  obs_weak_source_t *weak;
};

// Watches the portal cast about to start for its failure, which the
// wrapper's property list then tells.
void WatchPortalStart(obs_source_t *source, const char *kind) {
  auto ref = std::make_shared<WeakSourceRef>(source);
  PortalStartWatch &watch = PortalStartWatch::Get();
  watch.Install();
  watch.AddStart(source, kind, [ref] {
    // Null once the source is gone. Otherwise the strong reference keeps it alive through the log
    // line and the signal, and must be released after them.
    obs_source_t *strong = obs_weak_source_get_source(ref->weak);
    if (!strong)
      return;
    blog(LOG_WARNING, "'%s': the desktop portal did not start the screen cast", obs_source_get_name(strong));
    obs_source_update_properties(strong);
    obs_source_release(strong);
  });
}

// Set when the engine unloads the module: it then frees every source still
// held by itself, children included, on its destruction thread while it
// walks its list, so a wrapper must leave its child alone.
std::atomic<bool> g_engine_unloading{false};

// Returns a wrapper even when the child fails, so the source and its settings stay; it then has
// size 0 and draws nothing unless a test picture is chosen.
void *Create(obs_data_t *settings, obs_source_t *source) {
  auto *spec = static_cast<const WrapSpec *>(obs_source_get_type_data(source));
  auto *wrapped = new WrappedSource{source, nullptr, spec};
  ChoosePicture(wrapped, settings);
  obs_data_t *child_settings = ChildSettings(spec, settings);
  // Before the child: it asks the portal as it is made.
  if (spec->portal_cast_kind)
    WatchPortalStart(source, spec->portal_cast_kind);
  wrapped->child = obs_source_create_private(spec->child_id, obs_source_get_name(source), child_settings);
  obs_data_release(child_settings);
  if (!wrapped->child) {
    // No child means no cast to wait for, so the watch is dropped.
    PortalStartWatch::Get().Remove(source);
    blog(LOG_WARNING, "'%s': could not create its %s source", obs_source_get_name(source), spec->child_id);
    return wrapped;
  }
  if (spec->audio)
    obs_source_add_audio_capture_callback(wrapped->child, OnChildAudio, wrapped);
  if (spec->after_update)
    spec->after_update(settings);
  return wrapped;
}

// The callback holds the wrapper as its parameter, so it must be removed before the wrapper is
// deleted. The spec's hook needs a living child and therefore runs before the release.
void Destroy(void *data) {
  auto *wrapped = static_cast<WrappedSource *>(data);
  if (wrapped->spec->portal_cast_kind)
    PortalStartWatch::Get().Remove(wrapped->self);
  if (wrapped->child && !g_engine_unloading.load()) {
    if (wrapped->spec->audio)
      obs_source_remove_audio_capture_callback(wrapped->child, OnChildAudio, wrapped);
    if (wrapped->spec->before_release)
      wrapped->spec->before_release(wrapped->child);
    obs_source_release(wrapped->child);
  }
  delete wrapped;
}

// The picture is chosen first, so it changes even when there is no child to update.
void Update(void *data, obs_data_t *settings) {
  auto *wrapped = static_cast<WrappedSource *>(data);
  ChoosePicture(wrapped, settings);
  if (!wrapped->child)
    return;
  obs_data_t *child_settings = ChildSettings(wrapped->spec, settings);
  obs_source_update(wrapped->child, child_settings);
  obs_data_release(child_settings);
  if (wrapped->spec->after_update)
    wrapped->spec->after_update(settings);
}

void GetDefaults(void *type_data, obs_data_t *settings) {
  auto *spec = static_cast<const WrapSpec *>(type_data);
  if (spec->defaults)
    spec->defaults(settings);
}

// The engine may ask for a type's properties without an instance; data is then null and the list
// comes from the child's type. The child's list must live until both spec hooks have read it, and
// is destroyed here.
obs_properties_t *GetProperties(void *data, void *type_data) {
  auto *spec = static_cast<const WrapSpec *>(type_data);
  auto *wrapped = static_cast<WrappedSource *>(data);
  obs_properties_t *child_props = wrapped && wrapped->child ? obs_source_properties(wrapped->child)
                                                            : obs_get_source_properties(spec->child_id);
  obs_properties_t *props = spec->properties(child_props);
  if (wrapped && spec->instance_properties) {
    obs_data_t *settings = obs_source_get_settings(wrapped->self);
    spec->instance_properties(props, child_props, wrapped->child, settings);
    obs_data_release(settings);
  }
  if (wrapped && spec->portal_cast_kind && PortalStartWatch::Get().HasFailed(wrapped->self))
    obs_properties_add_text(props, "portal_failed", "The desktop portal did not start the screen cast", OBS_TEXT_INFO);
  obs_properties_destroy(child_props);
  return props;
}

// The pointer is loaded once into a local, so an update between the check and the use cannot turn
// it null.
uint32_t GetWidth(void *data) {
  auto *wrapped = static_cast<WrappedSource *>(data);
  if (const TestPicture *picture = wrapped->picture.load())
    return picture->width;
  return wrapped->child ? obs_source_get_width(wrapped->child) : 0;
}

uint32_t GetHeight(void *data) {
  auto *wrapped = static_cast<WrappedSource *>(data);
  if (const TestPicture *picture = wrapped->picture.load())
    return picture->height;
  return wrapped->child ? obs_source_get_height(wrapped->child) : 0;
}

// Hiding stops the drawing alone: the size is still reported, so the item keeps its place in the
// scene.
void VideoRender(void *data, gs_effect_t *) {
  auto *wrapped = static_cast<WrappedSource *>(data);
  if (wrapped->spec->hidden && wrapped->spec->hidden->load())
    return;
  if (const TestPicture *picture = wrapped->picture.load())
    DrawTestPicture(*picture);
  else if (wrapped->child)
    obs_source_video_render(wrapped->child);
}

// Showing and activating the wrapper passes on to the child, so a capture
// runs only while its item is on screen.
void EnumActiveSources(void *data, obs_source_enum_proc_t callback, void *param) {
  // The child is passed on even while a test picture covers it, so it keeps running underneath.
  auto *wrapped = static_cast<WrappedSource *>(data);
  if (wrapped->child)
    callback(wrapped->self, wrapped->child, param);
}

}  // namespace

void SetEngineUnloading(bool unloading) {
  g_engine_unloading = unloading;
}

void RegisterWrappedSource(const WrapSpec *spec) {
  obs_source_info info{};
  info.id = spec->id;
  info.type = OBS_SOURCE_TYPE_INPUT;
  // The engine's field is not const, but the callbacks here cast it back to a const spec.
  info.type_data = const_cast<WrapSpec *>(spec);
  info.get_name = [](void *type_data) -> const char * {
    return static_cast<const WrapSpec *>(type_data)->display_name;
  };
  info.create = Create;
  info.destroy = Destroy;
  info.update = Update;
  info.get_defaults2 = GetDefaults;
  info.get_properties2 = GetProperties;
  if (spec->audio) {
    info.output_flags = OBS_SOURCE_AUDIO | OBS_SOURCE_DO_NOT_DUPLICATE;
  } else {
    info.output_flags = OBS_SOURCE_VIDEO | OBS_SOURCE_CUSTOM_DRAW | OBS_SOURCE_SRGB | OBS_SOURCE_DO_NOT_DUPLICATE;
    info.get_width = GetWidth;
    info.get_height = GetHeight;
    info.video_render = VideoRender;
    info.enum_active_sources = EnumActiveSources;
  }
  obs_register_source(&info);
}

// Without a source list the result is an empty list of strings, so the caller still gets a
// property to work with.
obs_property_t *CopyListProperty(obs_properties_t *to, const char *to_name, const char *description,
                                 obs_properties_t *from, const char *from_name) {
  obs_property_t *source = from ? obs_properties_get(from, from_name) : nullptr;
  const obs_combo_format format = source ? obs_property_list_format(source) : OBS_COMBO_FORMAT_STRING;
  obs_property_t *list = obs_properties_add_list(to, to_name, description, OBS_COMBO_TYPE_LIST, format);
  if (!source)
    return list;
  const size_t count = obs_property_list_item_count(source);
  for (size_t i = 0; i < count; ++i) {
    const char *name = obs_property_list_item_name(source, i);
    switch (format) {
      case OBS_COMBO_FORMAT_INT:
        obs_property_list_add_int(list, name, obs_property_list_item_int(source, i));
        break;
      case OBS_COMBO_FORMAT_FLOAT:
        obs_property_list_add_float(list, name, obs_property_list_item_float(source, i));
        break;
      default:
        obs_property_list_add_string(list, name, obs_property_list_item_string(source, i));
        break;
    }
    // The new list started empty and gains one item a round, so index i names the same item in
    // both lists.
    obs_property_list_item_disable(list, i, obs_property_list_item_disabled(source, i));
  }
  return list;
}

}  // namespace orvelle_sources

// A source that keeps our id and settings keys while a private Linux source
// does the capturing. The wrapper translates its settings into the child's,
// draws the child's picture as its own, and re-emits the child's audio, so
// filters, volume and meters attach to the wrapper as to any source.
#ifndef OBS_PLUGINS_WRAPPED_SOURCE_H_
#define OBS_PLUGINS_WRAPPED_SOURCE_H_

#include <obs-module.h>

#include <atomic>
#include <cstdint>

namespace orvelle_sources {

// A picture of two colours side by side (0xRRGGBB each), shown by a source
// in place of its child's.
struct TestPicture {
  uint32_t width;
  uint32_t height;
  uint32_t left_rgb;
  uint32_t right_rgb;
};

struct WrapSpec {
  const char *id;
  const char *display_name;
  const char *child_id;
  bool audio;  // an audio capture; otherwise a video source
  void (*translate)(obs_data_t *from, obs_data_t *to);
  void (*defaults)(obs_data_t *settings);
  // Our property list, built from the child's (of an instance or of its
  // type). Owns neither argument.
  obs_properties_t *(*properties)(obs_properties_t *child_props);
  // While set and true the wrapper draws nothing (the camera's privacy
  // switch); null for sources that cannot be hidden.
  const std::atomic<bool> *hidden = nullptr;
  // Run on the child right before the wrapper lets go of it; null when the
  // child needs nothing.
  void (*before_release)(obs_source_t *child) = nullptr;
  // The picture |settings| ask for in place of the child's, or null; null
  // for sources that never show one.
  const TestPicture *(*test_picture)(obs_data_t *settings) = nullptr;
  // Adds to an instance's property list what only the instance knows (its
  // device's own controls); |child| and |child_props| may be null, and
  // |settings| are the wrapper's, only to be read. Null for sources that
  // add nothing.
  void (*instance_properties)(obs_properties_t *props, obs_properties_t *child_props, obs_source_t *child,
                              obs_data_t *settings) = nullptr;
  // Run with the wrapper's settings once it was created and after each of
  // its updates, on the thread that applies them; null when nothing is due.
  void (*after_update)(obs_data_t *settings) = nullptr;
  // For a child that is one of the desktop portal's screen casts, the
  // engine's name of its kind ("Desktop capture", "Window capture"): a
  // start that fails is then watched for, and the wrapper's property list
  // holds "portal_failed" from then on (its "update_properties" signal says
  // when). Null for every other child.
  const char *portal_cast_kind = nullptr;
};

// |spec| must outlive the module.
void RegisterWrappedSource(const WrapSpec *spec);
// Whether the engine is shutting down and frees every source itself (the
// module stays loaded for the process: an engine started again loads it
// again).
void SetEngineUnloading(bool unloading);

// Adds to |to| a list named |to_name| holding the items of the list
// |from_name| of |from| (none when |from| lacks it), in their own format.
obs_property_t *CopyListProperty(obs_properties_t *to, const char *to_name, const char *description,
                                 obs_properties_t *from, const char *from_name);

}  // namespace orvelle_sources

#endif  // OBS_PLUGINS_WRAPPED_SOURCE_H_

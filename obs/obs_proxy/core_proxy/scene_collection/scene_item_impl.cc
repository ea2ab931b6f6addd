/*
 * Creates, wraps and drives one item of an engine scene. The static creators make or look up a
 * source, add it to the scene in one atomic update and throw if no item results; the constructor
 * wraps an item that exists already. Visibility, selection, lock, mute and transform are read from
 * the engine on each call, while the name, kind, settings, properties and filters are held by the
 * wrapper. Settings reach the source through Update(), whose completion the engine reports from
 * its own thread to the installed deferred handler. The handler must therefore be disconnected
 * before the wrapper goes away.
 */
#include "obs/obs_proxy/core_proxy/scene_collection/scene_item_impl.h"

#include <graphics/matrix4.h>
#include <graphics/vec3.h>

#include <cfloat>
#include <cmath>
#include <functional>

#include "base/logging.h"
#include "obs/obs_proxy/core_proxy/scene_collection/collection_changes.h"
#include "obs/obs_proxy/public/proxy/source_names.h"
#include "obs/obs_proxy/core_proxy/core/ensure_failure.h"
#include "obs/obs_proxy/core_proxy/scene_collection/media_reconnect_hold.h"
#include "obs/obs_proxy/core_proxy/scene_collection/source_type_tables.h"
#include "obs/obs_proxy/public/proxy/core_proxy_errors.h"

namespace obs_proxy {
namespace {

// SetFitToScreen writes this key and IsFitToScreen reads it. It is stored with saved collections,
// so changing the text would lose the flag of existing ones.
constexpr char kFitToScreenKey[] = "fit_to_screen";

// Carries the arguments through the engine's void pointer and brings the new item back; item stays
// null when the engine refuses the source.
struct AddContext {
  obs_source_t *source;
  bool visible;
  obs_sceneitem_t *item;
};

// The engine keeps the scene locked during this callback, so no frame falls between the add and
// the visibility change, and an item added hidden does not flash up.
void AddInAtomicUpdate(void *data, obs_scene_t *scene) {
  auto *context = static_cast<AddContext *>(data);
  context->item = obs_scene_add(scene, context->source);
  if (context->item)
    obs_sceneitem_set_visible(context->item, context->visible);
}

obs_sceneitem_t *AddToScene(obs_scene_t *scene, obs_source_t *source, bool visible) {
  // The context can live on the stack because obs_scene_atomic_update runs the callback before it
  // returns.
  AddContext context{source, visible, nullptr};
  obs_scene_atomic_update(scene, AddInAtomicUpdate, &context);
  return context.item;
}

// A new source of |id|, or null when nothing registers the id (the engine
// would make a placeholder that shows nothing).
obs_source_t *CreateSource(const char *id, const std::string &name, obs_data_t *settings) {
  // A registered type has a display name, so null here means that the id is unknown.
  if (!obs_source_get_display_name(id))
    return nullptr;
  return obs_source_create(id, name.c_str(), settings, nullptr);
}

bool HasArea(obs_source_t *source) {
  return source && obs_source_get_width(source) > 0 && obs_source_get_height(source) > 0;
}

// The box transform maps the unit square to the item's place in the scene. Taking the minimum over
// all four corners gives the visible top left under any rotation or flip. A 100x50 item turned 90
// degrees around (0,0) has corners at x -50 and 0 and at y 0 and 100, so the result is (-50,0).
vec2 BoxTopLeft(obs_sceneitem_t *item) {
  matrix4 box;
  obs_sceneitem_get_box_transform(item, &box);
  vec2 top_left;
  vec2_set(&top_left, FLT_MAX, FLT_MAX);
  const float corners[4][2] = {{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}};
  for (const auto &corner : corners) {
    vec3 point;
    vec3_set(&point, corner[0], corner[1], 0.f);
    vec3_transform(&point, &point, &box);
    top_left.x = std::min(top_left.x, point.x);
    top_left.y = std::min(top_left.y, point.y);
  }
  return top_left;
}

obs_bounds_type ToEngineBounds(BoundsKind kind) {
  switch (kind) {
    case BoundsKind::ScaleInner:
      return OBS_BOUNDS_SCALE_INNER;
    case BoundsKind::ScaleOuter:
      return OBS_BOUNDS_SCALE_OUTER;
    case BoundsKind::ScaleToHeight:
      return OBS_BOUNDS_SCALE_TO_HEIGHT;
    case BoundsKind::ScaleToWidth:
      return OBS_BOUNDS_SCALE_TO_WIDTH;
  }
  // The switch has no default, so the compiler can warn of a new kind. A value outside the enum
  // ends here and leaves the item unbounded.
  DCHECK(false);
  return OBS_BOUNDS_NONE;
}

}  // namespace

std::unique_ptr<SceneItemImpl> SceneItemImpl::CreateNew(obs_scene_t *scene, SceneItemType kind,
                                                        const std::string &name, bool visible) {
  const char *id = GetSourceIdByType(kind);
  obs_data_t *settings = MakeDefaultSourceSettings(kind);
  obs_source_t *source = CreateSource(id, name, settings);
  obs_sceneitem_t *scene_item_ = source ? AddToScene(scene, source, visible) : nullptr;
  // Both local references are dropped before the check, so the throw leaks neither. A successful
  // add gave the scene item its own reference to the source.
  obs_data_release(settings);
  obs_source_release(source);
  if (!scene_item_)
    EnsureFailure("scene_item_ != nullptr", __FILE__, __LINE__)
        .Variable("id", id)
        .Variable("name", name)
        .Throw<CreatingSceneItemError>();
  return std::make_unique<SceneItemImpl>(scene_item_, kind, name);
}

std::unique_ptr<SceneItemImpl> SceneItemImpl::CreateColive(obs_scene_t *scene, int64_t uid, const std::string &name,
                                                           bool visible) {
  const char *id = GetSourceIdByType(SceneItemType::ColiveSource);
  obs_data_t *settings = obs_data_create();
  obs_data_set_int(settings, "uid", uid);
  obs_source_t *source = CreateSource(id, name, settings);
  // Set before the source joins the scene, so its audio goes to the monitoring device and not into
  // the output mix from the first moment.
  if (source)
    obs_source_set_monitoring_type(source, OBS_MONITORING_TYPE_MONITOR_ONLY);
  obs_sceneitem_t *scene_item_ = source ? AddToScene(scene, source, visible) : nullptr;
  obs_data_release(settings);
  obs_source_release(source);
  if (!scene_item_)
    EnsureFailure("scene_item_ != nullptr", __FILE__, __LINE__)
        .Variable("id", id)
        .Variable("name", name)
        .Throw<CreatingSceneItemError>();
  return std::make_unique<SceneItemImpl>(scene_item_, SceneItemType::ColiveSource, name);
}

// Creates no source: the nested scene must already exist under this name. A missing name ends in
// the throw, and so does a scene that would come to contain itself, which the engine refuses to
// add.
std::unique_ptr<SceneItemImpl> SceneItemImpl::CreateNested(obs_scene_t *scene, const std::string &scene_name,
                                                           bool visible) {
  const std::string &name_ = scene_name;
  obs_source_t *source = obs_get_source_by_name(scene_name.c_str());
  obs_sceneitem_t *scene_item_ = nullptr;
  if (source) {
    // The engine cannot draw while this thread holds the graphics context. The context is left
    // again before the throw below can happen.
    obs_enter_graphics();
    scene_item_ = AddToScene(scene, source, visible);
    obs_leave_graphics();
  }
  obs_source_release(source);
  if (!scene_item_)
    EnsureFailure("scene_item_ != nullptr", __FILE__, __LINE__)
        .Variable("id", "scene")
        .Variable("name_", name_)
        .Throw<CreatingSceneItemError>();
  return std::make_unique<SceneItemImpl>(scene_item_, SceneItemType::Scene, scene_name);
}

// Takes no reference of its own to the item. kind_ and values_ must be set before
// AppliesNetworkInput() is asked, since it reads both; the answer is the baseline for the first
// Update().
SceneItemImpl::SceneItemImpl(obs_sceneitem_t *item, SceneItemType kind, const std::string &name)
    : kind_(kind),
      name_(name),
      scene_item_(item),
      properties_(std::make_unique<SourcePropertiesImpl>(obs_sceneitem_get_source(item))),
      values_(obs_source_get_settings(obs_sceneitem_get_source(item))),
      filters_(obs_sceneitem_get_source(item)) {
  filters_.WrapExisting();
  network_input_applied_ = AppliesNetworkInput();
}

// The signal connection carries this pointer, so it is cut first; removing the item comes after,
// while the source is still reachable through it.
SceneItemImpl::~SceneItemImpl() {
  InstallDeferredUpdateHandler(nullptr, nullptr);
  obs_sceneitem_remove(scene_item_);
}

obs_source_t *SceneItemImpl::GetSource() const {
  return obs_sceneitem_get_source(scene_item_);
}

// The number is cast unchecked and must be one of the engine's obs_order_movement values.
void SceneItemImpl::SetOrder(int movement) {
  obs_sceneitem_set_order(scene_item_, static_cast<obs_order_movement>(movement));
}

// Counts from the bottom: position 0 puts the item beneath all others.
void SceneItemImpl::SetOrderPosition(int position) {
  obs_sceneitem_set_order_position(scene_item_, position);
}

Filter *SceneItemImpl::AddFilter(FilterType type, const std::string &name) {
  return filters_.Add(type, name);
}

void SceneItemImpl::RemoveFilter(const std::string &name) {
  filters_.Remove(name);
}

Filter *SceneItemImpl::GetFilter(const std::string &name) {
  return filters_.Get(name);
}

std::vector<Filter *> SceneItemImpl::GetFilters() {
  return filters_.GetAll();
}

bool SceneItemImpl::ReorderFilters(const std::vector<Filter *> &order) {
  return filters_.Reorder(order);
}

// Tells what the source type can deliver, not whether a picture is there now; HasArea() checks the
// size.
bool SceneItemImpl::HasVideo() const {
  return (obs_source_get_output_flags(GetSource()) & OBS_SOURCE_VIDEO) != 0;
}

// The engine applies a video source's settings on its next frame and then
// emits "update" on its graphics thread: the handler hangs on that signal.
void SceneItemImpl::OnSourceUpdated(void *data, calldata_t *params) {
  auto *item = static_cast<SceneItemImpl *>(data);
  // Loaded once, so the null check and the call see the same handler even if another thread
  // replaces it in between.
  const DeferredUpdateHandler handler = item->deferred_handler_.load();
  if (handler)
    handler(static_cast<obs_source_t *>(calldata_ptr(params, "source")), item->deferred_user_data_.load());
}

bool SceneItemImpl::IsDeferredUpdateHandlerInstalled() const {
  return deferred_handler_ != nullptr;
}

// Null removes an installed handler and cuts the signal; a handler replaces the previous one. With
// none installed, null connects nothing.
void SceneItemImpl::InstallDeferredUpdateHandler(DeferredUpdateHandler handler, void *user_data) {
  signal_handler_t *signals = obs_source_get_signal_handler(GetSource());
  const bool was_installed = deferred_handler_.load() != nullptr;
  if (was_installed && !handler) {
    // Disconnecting waits out a report in progress.
    signal_handler_disconnect(signals, "update", OnSourceUpdated, this);
    deferred_handler_ = nullptr;
    deferred_user_data_ = nullptr;
    return;
  }
  // The null store comes first and the new handler last, so an update that arrives between these
  // stores finds no handler and is not reported.
  deferred_handler_ = nullptr;
  deferred_user_data_ = user_data;
  deferred_handler_ = handler;
  // Replacing a handler keeps the existing connection; connecting again is needed only when there
  // was none.
  if (!was_installed && handler)
    signal_handler_connect(signals, "update", OnSourceUpdated, this);
}

// Judges the values held for the next Update(), which may differ from what the source runs now. A
// media item whose is_local_file has neither a value nor a default reads as false and counts as
// network input.
bool SceneItemImpl::AppliesNetworkInput() const {
  return kind_ == SceneItemType::MediaSource && !obs_data_get_bool(values_.data(), "is_local_file");
}

// Compares the input applied last with the new one. Going from a network address to a local file
// calls the hold, which must come before obs_source_update hands over the new settings; local to
// network, or no change of kind, needs none.
void SceneItemImpl::Update() {
  const bool network_input = AppliesNetworkInput();
  // A network input that failed may still have its reconnect pending.
  if (network_input_applied_ && !network_input)
    HoldMediaSourceThroughReconnect(GetSource());
  network_input_applied_ = network_input;
  obs_source_update(GetSource(), values_.data());
}

// The returned object stays the same across a refresh, but the property handles inside it are
// replaced, so iterators and properties taken earlier must not be used afterwards.
SourceProperties *SceneItemImpl::GetProperties(bool refresh) {
  if (refresh)
    properties_->Refresh();
  return properties_.get();
}

bool SceneItemImpl::IsVisible() const {
  return obs_sceneitem_visible(scene_item_);
}

void SceneItemImpl::SetVisible(bool visible) {
  if (visible != IsVisible())
    obs_sceneitem_set_visible(scene_item_, visible);
}

bool SceneItemImpl::IsSelected() const {
  return obs_sceneitem_selected(scene_item_);
}

void SceneItemImpl::SetSelected(bool selected) {
  if (selected != IsSelected())
    obs_sceneitem_select(scene_item_, selected);
}

// Mute belongs to the source, so other items showing the same source are muted with it. A repeated
// value stops here and raises no signal.
void SceneItemImpl::SetMuted(bool muted) {
  if (muted != IsMuted())
    obs_source_set_muted(GetSource(), muted);
}

bool SceneItemImpl::IsMuted() const {
  return obs_source_muted(GetSource());
}

// Sets the engine's flag only; it does not call SceneImpl::NotifyItemLockChanged.
void SceneItemImpl::SetLocked(bool locked) {
  obs_sceneitem_set_locked(scene_item_, locked);
}

bool SceneItemImpl::IsLocked() const {
  return obs_sceneitem_locked(scene_item_);
}

// Measures the box before and after the change and moves the item by the difference: if a turn
// takes the corner from (0,0) to (-50,0), 50 is added to x. The engine must recompute the box at
// once, so this does not work inside a deferred update, where both measurements would be equal.
void SceneItemImpl::KeepTopLeftAround(const std::function<void()> &change) {
  const vec2 before = BoxTopLeft(scene_item_);
  change();
  const vec2 after = BoxTopLeft(scene_item_);
  vec2 position;
  obs_sceneitem_get_pos(scene_item_, &position);
  position.x += before.x - after.x;
  position.y += before.y - after.y;
  obs_sceneitem_set_pos(scene_item_, &position);
}

void SceneItemImpl::Flip(bool horizontal) {
  if (!HasArea(GetSource()))
    return;
  // Scale acts along the item's own axes, which swap on screen at odd quarter turns. At 90 degrees
  // a horizontal flip gives one turn, so negate_x is false and y is negated; at -180 it gives two
  // turns and x is negated. Other angles go to the nearest quarter.
  const long quarter_turns = std::lround(std::fabs(obs_sceneitem_get_rot(scene_item_)) / 90.f);
  const bool negate_x = horizontal == (quarter_turns % 2 == 0);
  KeepTopLeftAround([this, negate_x] {
    vec2 scale;
    obs_sceneitem_get_scale(scene_item_, &scale);
    if (negate_x)
      scale.x = -scale.x;
    else
      scale.y = -scale.y;
    obs_sceneitem_set_scale(scene_item_, &scale);
  });
}

void SceneItemImpl::FlipHorizontal() {
  Flip(true);
}

void SceneItemImpl::FlipVertical() {
  Flip(false);
}

// Does nothing unless the item is selected, unlike Flip(). The angle keeps its sign and wraps at a
// full turn: 270 + 90 becomes 0, while a left turn from 0 gives -90 rather than 270.
void SceneItemImpl::Rotate(float step) {
  if (!HasArea(GetSource()) || !IsSelected())
    return;
  float rotation = obs_sceneitem_get_rot(scene_item_) + step;
  if (rotation >= 360.f)
    rotation -= 360.f;
  else if (rotation <= -360.f)
    rotation += 360.f;
  KeepTopLeftAround([this, rotation] { obs_sceneitem_set_rot(scene_item_, rotation); });
}

void SceneItemImpl::RotateLeft() {
  Rotate(-90.f);
}

void SceneItemImpl::RotateRight() {
  Rotate(90.f);
}

SceneItemTransform SceneItemImpl::GetTransform() const {
  vec2 position, scale;
  obs_sceneitem_get_pos(scene_item_, &position);
  obs_sceneitem_get_scale(scene_item_, &scale);
  return {obs_sceneitem_get_rot(scene_item_), position.x, position.y, scale.x, scale.y};
}

// Writes absolute values without holding the top-left corner, and leaves crop and bounds as they
// are.
void SceneItemImpl::SetTransform(const SceneItemTransform &transform) {
  vec2 scale, position;
  vec2_set(&scale, transform.scale_x, transform.scale_y);
  vec2_set(&position, transform.x, transform.y);
  obs_sceneitem_set_scale(scene_item_, &scale);
  obs_sceneitem_set_pos(scene_item_, &position);
  obs_sceneitem_set_rot(scene_item_, transform.rotation);
}

// The packaged engine has no fit-to-screen state of its own: the flag lives
// in the item's private settings (saved with the collection) and fitting
// bounds the item by the canvas.
void SceneItemImpl::SetFitToScreen(bool fit) {
  // The engine hands out a counted reference here, which has to be released after use.
  obs_data_t *private_settings = obs_sceneitem_get_private_settings(scene_item_);
  obs_data_set_bool(private_settings, kFitToScreenKey, fit);
  obs_data_release(private_settings);
  // The engine tells no one of a private setting.
  CollectionChanges::Note();
  // Turning the fit off lifts the bounds but does not bring back the position from before, which
  // SetBounds had set to (0,0).
  if (!fit) {
    ClearBounds();
    return;
  }
  // Without video set up the flag stays stored but no bounds are applied. The box takes the canvas
  // size of this moment: on 1920x1080 a square source shows at 1080x1080.
  obs_video_info video{};
  if (!obs_get_video_info(&video))
    return;
  SetBounds(0, 0, static_cast<int>(video.base_width), static_cast<int>(video.base_height), BoundsKind::ScaleInner);
}

// Reports the stored flag, not the bounds; SetBounds() and ClearBounds() called directly leave it
// unchanged. An item without the flag reads as false.
bool SceneItemImpl::IsFitToScreen() const {
  obs_data_t *private_settings = obs_sceneitem_get_private_settings(scene_item_);
  const bool fit = obs_data_get_bool(private_settings, kFitToScreenKey);
  obs_data_release(private_settings);
  return fit;
}

// Offsets and sizes are fractions of the source, positions are fractions of the output. For a
// 1920x1080 source at scale 1, x_offset 0.25, width 0.5 and full height crop 480 left and right
// and leave 960x1080.
void SceneItemImpl::CropToRegion(float x_offset, float y_offset, float width, float height, float position_x,
                                 float position_y) {
  DCHECK(x_offset >= 0 && y_offset >= 0 && width > 0 && height > 0);
  // Repeats the check for builds without DCHECK. Written as a negation, it turns away NaN as well.
  if (!(x_offset >= 0 && y_offset >= 0 && width > 0 && height > 0))
    return;
  // A region running over the edge is slid back, not shrunk: offset 0.7 with width 0.5 becomes
  // offset 0.5.
  if (x_offset + width > 1)
    x_offset = 1 - width;
  if (y_offset + height > 1)
    y_offset = 1 - height;
  const float w = static_cast<float>(obs_source_get_width(GetSource()));
  const float h = static_cast<float>(obs_source_get_height(GetSource()));
  vec2 scale;
  obs_sceneitem_get_scale(scene_item_, &scale);
  obs_video_info video{};
  // A zero scale is turned away too, because the crop below divides by it.
  if (!obs_get_video_info(&video) || scale.x == 0 || scale.y == 0) {
    DCHECK(false);
    return;  // no canvas to fit the region into: leave the item as it is
  }
  obs_sceneitem_crop crop{};
  crop.left = static_cast<int>(w * x_offset / scale.x);
  crop.top = static_cast<int>(h * y_offset / scale.y);
  crop.right = static_cast<int>((1 - (x_offset + width)) * w / scale.x);
  crop.bottom = static_cast<int>((1 - (y_offset + height)) * h / scale.y);
  const int visible_w = static_cast<int>(w - crop.left - crop.right);
  const int visible_h = static_cast<int>(h - crop.top - crop.bottom);
  // Also catches a source that has no size yet; the new scale divides by both numbers.
  if (visible_w <= 0 || visible_h <= 0)
    return;
  vec2 new_scale, position;
  // Stretches what is left to half the output width and the full output height, each axis on its
  // own, so proportions can change. On a 1920 wide output, 640 visible columns get scale 1.5.
  vec2_set(&new_scale, (video.output_width * 0.5f) / visible_w, static_cast<float>(video.output_height) / visible_h);
  vec2_set(&position, video.output_width * position_x, video.output_height * position_y);
  // The engine holds back the transform until the matching end, so crop, position and scale take
  // effect together. No return may be placed in between.
  obs_sceneitem_defer_update_begin(scene_item_);
  obs_sceneitem_set_crop(scene_item_, &crop);
  obs_sceneitem_set_pos(scene_item_, &position);
  obs_sceneitem_set_scale(scene_item_, &new_scale);
  obs_sceneitem_defer_update_end(scene_item_);
}

void SceneItemImpl::SetBounds(int x, int y, int width, int height, BoundsKind kind) {
  vec2 bounds, position;
  vec2_set(&bounds, static_cast<float>(width), static_cast<float>(height));
  vec2_set(&position, static_cast<float>(x), static_cast<float>(y));
  obs_sceneitem_set_bounds(scene_item_, &bounds);
  obs_sceneitem_set_pos(scene_item_, &position);
  // The type is set last, so an item that had no bounds starts scaling only when box and position
  // are in place.
  obs_sceneitem_set_bounds_type(scene_item_, ToEngineBounds(kind));
}

void SceneItemImpl::ClearBounds() {
  obs_sceneitem_set_bounds_type(scene_item_, OBS_BOUNDS_NONE);
}

// Asks the whole engine, not one scene, so a scene or a source used elsewhere also takes the name.
bool SourceNameExists(const std::string &name) {
  obs_source_t *existing = obs_get_source_by_name(name.c_str());
  if (!existing)
    return false;
  obs_source_release(existing);
  return true;
}

// The item's own source counts as well, so renaming to the current name returns false. On false
// nothing has changed.
bool SceneItemImpl::Rename(const std::string &new_name) {
  if (SourceNameExists(new_name))
    return false;
  name_ = new_name;
  obs_source_set_name(GetSource(), new_name.c_str());
  return true;
}

const std::string &SceneItemImpl::GetTypeName() const {
  // A kind missing from the table makes at() throw.
  return kSourceTypeNames.at(kind_);
}

}  // namespace obs_proxy

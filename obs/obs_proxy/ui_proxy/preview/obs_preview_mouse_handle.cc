/*
 * Turns host mouse and key input into edits of the current scene's items: selecting, moving,
 * resizing and cropping them, plus the choice of cursor. A press records the grabbed handle, the
 * item's geometry and a pair of matrices between the canvas and the item's own unrotated frame.
 * Each drag event then works out the new state from those records, and the release clears them.
 * Handle hits are tested in host pixels, so the grab range does not depend on the zoom, while item
 * hits and edits use canvas units. The snapping helpers take a proposed box and give a correction
 * to add to it, and holding Control skips them. Item pointers kept between events hold a
 * reference, whereas those the find methods return do not.
 */
#include "obs/obs_proxy/ui_proxy/preview/obs_preview_mouse_handle.h"

#include <graphics/vec3.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "base/logging.h"
#include "obs/obs_proxy/app/obs_access_stub.h"
#include "obs/obs_proxy/public/proxy/engine_preferences.h"
#include "obs/obs_proxy/ui_proxy/preview/ui_proxy_impl.h"
#include "ui/base/cursor/cursor.h"
#include "ui/base/keycodes/keyboard_codes.h"

namespace obs_proxy_ui {
namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// Snap offsets smaller than this count as none, which leaves the axis open for another snap
// candidate.
constexpr float kEpsilon = 0.0001f;
// How near a handle must be, in host pixels, to be grabbed.
constexpr float kHandleGrabDistance = 6.f;
// Box points that must map back onto themselves for a hit to count.
constexpr float kMappingTolerance = 0.01f;

// The item's fit-to-screen flag, kept in its private settings by the
// layer's scene items.
constexpr char kFitToScreenKey[] = "fit_to_screen";

constexpr char kDragModePref[] = "source.drag_mode";
constexpr char kSnappingPref[] = "core.basic.snapping_enabled";
constexpr char kScreenSnappingPref[] = "core.basic.screen_snapping";
constexpr char kCenterSnappingPref[] = "core.basic.center_snapping";
constexpr char kSourceSnappingPref[] = "core.basic.source_snapping";
// Measured in host pixels. The snapping code divides it by the display scale, so 10 pixels at
// scale 0.5 reach 20 canvas units.
constexpr char kSnapDistancePref[] = "core.basic.snap_distance";

// A grab point in box units, where 0 to 1 spans the item's box; |handle| combines the edge flags
// that a drag from there moves.
struct HandlePoint {
  int handle;
  float x, y;
};
constexpr HandlePoint kHandles[] = {
    {kHandleTop | kHandleLeft, 0.f, 0.f},    {kHandleTop, 0.5f, 0.f},   {kHandleTop | kHandleRight, 1.f, 0.f},
    {kHandleLeft, 0.f, 0.5f},                {kHandleRight, 1.f, 0.5f}, {kHandleBottom | kHandleLeft, 0.f, 1.f},
    {kHandleBottom, 0.5f, 1.f},              {kHandleBottom | kHandleRight, 1.f, 1.f},
};

obs_proxy::EnginePreferences *Prefs() {
  return obs_proxy::GetEnginePreferences();
}

// Without preferences every switch reads as off, so no snapping takes place.
bool PrefBool(const char *key) {
  obs_proxy::EnginePreferences *prefs = Prefs();
  return prefs && prefs->GetBoolean(key);
}

// A distance of 0 disables snapping, because the callers compare with a strict less-than.
double SnapDistancePref() {
  obs_proxy::EnginePreferences *prefs = Prefs();
  return prefs ? prefs->GetDouble(kSnapDistancePref) : 0.0;
}

obs_scene_t *CurrentScene() {
  UIProxyImpl *proxy = UIProxyImpl::GetInstance();
  return proxy ? proxy->GetCurrentSceneHandle() : nullptr;
}

// Items without video, such as pure audio sources, have no picture to hit and are passed over by
// the point searches.
bool HasVideo(obs_sceneitem_t *item) {
  return (obs_source_get_output_flags(obs_sceneitem_get_source(item)) & OBS_SOURCE_VIDEO) != 0;
}

vec3 Transform(const matrix4 &m, float x, float y) {
  vec3 p;
  vec3_set(&p, x, y, 0.f);
  vec3_transform(&p, &p, &m);
  return p;
}

vec2 Vec(float x, float y) {
  vec2 v;
  vec2_set(&v, x, y);
  return v;
}

// Calls |visit| for every item of |scene|, bottom first, until it returns
// false.
template <typename Visit>
void ForEachItem(obs_scene_t *scene, Visit visit) {
  // The lambda captures nothing, so it converts to the C callback libobs expects; |visit| travels
  // through the void pointer and need only live as long as this call.
  obs_scene_enum_items(
      scene,
      [](obs_scene_t *, obs_sceneitem_t *item, void *param) { return (*static_cast<Visit *>(param))(item); },
      &visit);
}

// Locked items stay where they are.
void MoveSelectedItems(obs_scene_t *scene, const vec2 &step) {
  ForEachItem(scene, [&step](obs_sceneitem_t *item) {
    if (!obs_sceneitem_selected(item) || obs_sceneitem_locked(item))
      return true;
    vec2 pos;
    obs_sceneitem_get_pos(item, &pos);
    vec2_add(&pos, &pos, &step);
    obs_sceneitem_set_pos(item, &pos);
    return true;
  });
}

// The item's box point |p| (0 to 1 across the box) in canvas units.
vec2 BoxPoint(obs_sceneitem_t *item, float x, float y) {
  matrix4 box;
  obs_sceneitem_get_box_transform(item, &box);
  const vec3 p = Transform(box, x, y);
  return Vec(p.x, p.y);
}

// The bounding rectangle of the item's transformed box, in canvas units.
void ItemBounds(obs_sceneitem_t *item, vec2 *top_left, vec2 *bottom_right) {
  // The box transform includes rotation, so each of the four corners can be an extreme. The first
  // one seeds both outputs, and callers need not initialise them.
  matrix4 box;
  obs_sceneitem_get_box_transform(item, &box);
  const float corners[4][2] = {{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}};
  for (int i = 0; i < 4; ++i) {
    const vec3 p = Transform(box, corners[i][0], corners[i][1]);
    if (i == 0) {
      *top_left = *bottom_right = Vec(p.x, p.y);
      continue;
    }
    top_left->x = std::min(top_left->x, p.x);
    top_left->y = std::min(top_left->y, p.y);
    bottom_right->x = std::max(bottom_right->x, p.x);
    bottom_right->y = std::max(bottom_right->y, p.y);
  }
}

// Size in canvas units along the item's own axes, before rotation. A bounded item reports its
// bounds. Otherwise it is the cropped source times the scale: 1920 wide with crops of 100 and 20
// at scale 0.5 gives 900. A negative scale gives a negative size, which the resize and crop code
// relies on to tell the direction of the axis.
vec2 ItemDrawnSize(obs_sceneitem_t *item) {
  if (obs_sceneitem_get_bounds_type(item) != OBS_BOUNDS_NONE) {
    vec2 bounds;
    obs_sceneitem_get_bounds(item, &bounds);
    return bounds;
  }
  obs_source_t *source = obs_sceneitem_get_source(item);
  obs_sceneitem_crop crop;
  obs_sceneitem_get_crop(item, &crop);
  vec2 scale;
  obs_sceneitem_get_scale(item, &scale);
  const float width = static_cast<float>(obs_source_get_width(source)) - crop.left - crop.right;
  const float height = static_cast<float>(obs_source_get_height(source)) - crop.top - crop.bottom;
  return Vec(width * scale.x, height * scale.y);
}

// |value| limited to the span between |at_least| and |at_most|; for a
// negative scale the axis runs the other way and |at_most| is the lower
// end of the span.
float LimitAlongScale(float value, float at_least, float at_most, float scale) {
  // std::clamp needs its lower limit first, hence the swapped arguments when the axis is reversed.
  return scale < 0.f ? std::clamp(value, at_most, at_least) : std::clamp(value, at_least, at_most);
}

// Keeps |value| on the near side of |limit| as seen along the axis, so a negative scale turns the
// minimum into a maximum.
float AtMost(float value, float limit, float scale) {
  return scale < 0.f ? std::max(value, limit) : std::min(value, limit);
}

float AtLeast(float value, float limit, float scale) {
  return scale < 0.f ? std::min(value, limit) : std::max(value, limit);
}

// Finds which handle's cursor suits a rotated or flipped item. Edges and corners each form a ring
// in clockwise order, and a quarter turn moves one place along it. Opposite handles share a cursor
// in CursorForHandle, so what matters in the result is its axis or diagonal, not which end of it
// is named.
int MirroredHandle(int handle, const vec2 &scale, float rotation) {
  static constexpr int kEdges[4] = {kHandleTop, kHandleRight, kHandleBottom, kHandleLeft};
  static constexpr int kCorners[4] = {kHandleTop | kHandleLeft, kHandleTop | kHandleRight,
                                      kHandleBottom | kHandleRight, kHandleBottom | kHandleLeft};
  const int *ring = nullptr;
  int index = -1;
  for (const int *candidate : {kEdges, kCorners}) {
    for (int i = 0; i < 4; ++i) {
      if (candidate[i] == handle) {
        ring = candidate;
        index = i;
      }
    }
  }
  if (!ring)
    return kHandleNone;
  auto mirror = [&](int h) {
    // The left and right bits are toggled together, which swaps one side for the other and leaves
    // the vertical bits alone.
    if (scale.x < 0.f && (h & (kHandleLeft | kHandleRight)))
      h ^= kHandleLeft | kHandleRight;
    if (scale.y < 0.f && (h & (kHandleTop | kHandleBottom)))
      h ^= kHandleTop | kHandleBottom;
    return h;
  };
  const int quarter_turns = static_cast<int>(std::lround(rotation / 90.f));
  // The remainder of a negative number is negative in C++, so 4 is added and the remainder taken
  // again to land in 0 to 3. For the top handle at 90 degrees, 0 - 1 gives 3, the left handle, and
  // thus the east-west cursor.
  const int shown = ((index - quarter_turns) % 4 + 4) % 4;
  return mirror(ring[shown]);
}

int CursorForHandle(int handle) {
  switch (handle) {
    case kHandleLeft:
    case kHandleRight:
      return ui::kCursorEastWestResize;
    case kHandleTop:
    case kHandleBottom:
      return ui::kCursorNorthSouthResize;
    case kHandleTop | kHandleLeft:
    case kHandleBottom | kHandleRight:
      return ui::kCursorNorthWestSouthEastResize;
    case kHandleTop | kHandleRight:
    case kHandleBottom | kHandleLeft:
      return ui::kCursorNorthEastSouthWestResize;
    default:
      return ui::kCursorMove;
  }
}

}  // namespace

// Identity matrices keep the transforms defined until a press on a handle fills them in.
OBSPreviewMouseHandle::OBSPreviewMouseHandle() {
  matrix4_identity(&canvas_to_local_);
  matrix4_identity(&local_to_canvas_);
}

OBSPreviewMouseHandle::~OBSPreviewMouseHandle() {
  Hold(&mouse_over_item_, nullptr);
  Hold(&drag_item_, nullptr);
}

// Replaces the item in |slot| and owns one reference to it; null just empties the slot. The new
// reference is taken before the old one is dropped, so storing the item already held cannot free
// it in between.
void OBSPreviewMouseHandle::Hold(obs_sceneitem_t **slot, obs_sceneitem_t *item) {
  if (item)
    obs_sceneitem_addref(item);
  if (*slot)
    obs_sceneitem_release(*slot);
  *slot = item;
}

// Host pixels relative to the canvas corner, still unscaled. FindHandleAt expects this form, not
// canvas units.
vec2 OBSPreviewMouseHandle::HostToCanvasOrigin(const gfx::Point &location) const {
  return Vec(static_cast<float>(location.x() - display_x_), static_cast<float>(location.y() - display_y_));
}

// Canvas units; |round| snaps to whole units, so drags move by whole steps. With the canvas corner
// at 10 and a scale of 0.5, host x 110 becomes 200. A scale that is not positive yields the origin
// instead of a division by zero.
vec2 OBSPreviewMouseHandle::HostToCanvas(const gfx::Point &location, bool round) const {
  const float scale = display_scale_;
  vec2 p = HostToCanvasOrigin(location);
  if (scale <= 0.f)
    return Vec(0.f, 0.f);
  p.x /= scale;
  p.y /= scale;
  if (round) {
    p.x = std::round(p.x);
    p.y = std::round(p.y);
  }
  return p;
}

void OBSPreviewMouseHandle::DispatchMainMouseEvent(const ui::MouseEvent &event) {
  switch (event.type()) {
    case ui::ET_MOUSE_PRESSED:
      OnMousePressed(event);
      break;
    // Plain moves take the same path as drags; button_down_ tells them apart in the handler.
    case ui::ET_MOUSE_DRAGGED:
    case ui::ET_MOUSE_MOVED:
      OnMouseDragged(event);
      break;
    case ui::ET_MOUSE_RELEASED:
      OnMouseReleased(event);
      break;
    default:
      break;
  }
}

// Returns the topmost video item under |point|, in canvas units, or null. Items are visited bottom
// first, so each later hit replaces the earlier one. With |select_below|, reaching a selected item
// ends the search at the hit beneath it. If nothing lies beneath, the search goes on to the top,
// so repeated clicks on a stack walk down and then start again from the topmost item.
obs_sceneitem_t *OBSPreviewMouseHandle::FindItemAt(obs_scene_t *scene, const vec2 &point,
                                                   bool select_below) const {
  obs_sceneitem_t *found = nullptr;
  ForEachItem(scene, [&](obs_sceneitem_t *item) {
    if (!HasVideo(item))
      return true;
    matrix4 box, inverse;
    obs_sceneitem_get_box_transform(item, &box);
    // A box squashed to zero size has no inverse and cannot be hit.
    if (!matrix4_inv(&inverse, &box))
      return true;
    const vec3 local = Transform(inverse, point.x, point.y);
    // Mapping the point there and back exposes boxes so nearly flat that their inverse is too
    // imprecise for a hit test.
    const vec3 back = Transform(box, local.x, local.y);
    if (std::fabs(back.x - point.x) > kMappingTolerance || std::fabs(back.y - point.y) > kMappingTolerance)
      return true;
    if (local.x < 0.f || local.x > 1.f || local.y < 0.f || local.y > 1.f)
      return true;
    // Clicking a selected item again reaches the item just below it.
    if (select_below && obs_sceneitem_selected(item)) {
      if (found)
        return false;
      // Cleared so that selected items higher up no longer stop the search.
      select_below = false;
    }
    found = item;
    return true;
  });
  return found;
}

// Unlike FindItemAt this stops at the first match, so of several selected items under the point
// the lowest one is returned.
obs_sceneitem_t *OBSPreviewMouseHandle::FindSelectedItemAt(obs_scene_t *scene, const vec2 &point) const {
  obs_sceneitem_t *found = nullptr;
  ForEachItem(scene, [&](obs_sceneitem_t *item) {
    if (!HasVideo(item) || !obs_sceneitem_selected(item))
      return true;
    matrix4 box, inverse;
    obs_sceneitem_get_box_transform(item, &box);
    if (!matrix4_inv(&inverse, &box))
      return true;
    const vec3 local = Transform(inverse, point.x, point.y);
    if (local.x < 0.f || local.x > 1.f || local.y < 0.f || local.y > 1.f)
      return true;
    found = item;
    return false;
  });
  return found;
}

// Makes the item found the sole selection; when nothing is hit, every item is deselected.
void OBSPreviewMouseHandle::SelectItemAt(obs_scene_t *scene, const vec2 &point) {
  obs_sceneitem_t *found = FindItemAt(scene, point, true);
  ForEachItem(scene, [found](obs_sceneitem_t *item) {
    obs_sceneitem_select(item, item == found);
    return true;
  });
}

// |point| is in host pixels from the canvas corner, as HostToCanvasOrigin gives it. |handle| ends
// up as kHandleNone exactly when null is returned.
obs_sceneitem_t *OBSPreviewMouseHandle::FindHandleAt(obs_scene_t *scene, const vec2 &point, int *handle) const {
  const float scale = display_scale_;
  obs_sceneitem_t *found = nullptr;
  *handle = kHandleNone;
  ForEachItem(scene, [&](obs_sceneitem_t *item) {
    if (!obs_sceneitem_selected(item))
      return true;
    // Starts afresh for each item, so among overlapping selected items the uppermost one with a
    // handle in reach wins, even if a lower one's handle is nearer.
    float closest = kHandleGrabDistance;
    for (const HandlePoint &h : kHandles) {
      const vec2 at = BoxPoint(item, h.x, h.y);
      // At scale 0.5 a handle at canvas (400, 300) sits at (200, 150). A press at (203, 154) is 5
      // pixels away and grabs it, while one exactly 6 pixels away does not.
      const float distance = std::hypot(at.x * scale - point.x, at.y * scale - point.y);
      if (distance < closest) {
        closest = distance;
        found = item;
        *handle = h.handle;
      }
    }
    return true;
  });
  return found;
}

// Records what a following drag needs. Only the left button sets button_down_, so after a right
// press the drag and release handlers return at once.
void OBSPreviewMouseHandle::OnMousePressed(const ui::MouseEvent &event) {
  // Prefers the button that caused this event over those merely held; the full flags serve when
  // the event names no changed button.
  const int buttons = event.changed_button_flags() ? event.changed_button_flags() : event.flags();
  const bool left = (buttons & ui::EF_LEFT_MOUSE_BUTTON) != 0;
  const bool right = (buttons & ui::EF_RIGHT_MOUSE_BUTTON) != 0;
  if (!left && !right)
    return;
  obs_scene_t *scene = CurrentScene();
  if (!scene)
    return;
  if (left) {
    button_down_ = true;
    // Read at each left press, so a changed preference takes effect with the next drag and the
    // mode stays fixed during one.
    const std::string mode = Prefs() ? Prefs()->GetString(kDragModePref) : std::string();
    stretch_mode_ = mode == "stretch";
    cut_mode_ = mode == "cut";
  }
  crop_drag_ = cut_mode_ || (event.flags() & ui::EF_ALT_DOWN);

  int handle = kHandleNone;
  obs_sceneitem_t *grabbed = FindHandleAt(scene, HostToCanvasOrigin(event.location()), &handle);
  // The held reference keeps the item valid between events, even if it is removed from the scene
  // during the drag.
  Hold(&drag_item_, grabbed);
  drag_handle_ = handle;
  if (drag_item_) {
    drag_item_size_ = ItemDrawnSize(drag_item_);
    matrix4 box;
    obs_sceneitem_get_box_transform(drag_item_, &box);
    const float angle = obs_sceneitem_get_rot(drag_item_) * kDegreesToRadians;
    // The local frame has its origin where box point (0, 0) lands and its axes along the item's
    // edges, in canvas units without the item's scale. It is frozen here because the drag itself
    // changes the item's position, and a frame that moved along would feed each change back into
    // the next.
    matrix4_identity(&local_to_canvas_);
    matrix4_rotate_aa4f(&local_to_canvas_, &local_to_canvas_, 0.f, 0.f, 1.f, angle);
    matrix4_translate3f(&local_to_canvas_, &local_to_canvas_, box.t.x, box.t.y, 0.f);
    matrix4_identity(&canvas_to_local_);
    // The inverse undoes the steps in reverse order: first the translation, then the rotation.
    matrix4_translate3f(&canvas_to_local_, &canvas_to_local_, -box.t.x, -box.t.y, 0.f);
    matrix4_rotate_aa4f(&canvas_to_local_, &canvas_to_local_, 0.f, 0.f, 1.f, -angle);
    obs_sceneitem_get_crop(drag_item_, &crop_at_press_);
  }
  press_pos_ = HostToCanvas(event.location(), true);
  // Null when the press is not on a selected item; the first drag event then selects what lies
  // there, and a press without a drag leaves that to the release.
  Hold(&mouse_over_item_, FindSelectedItemAt(scene, press_pos_));
  vec2_zero(&applied_offset_);
}

// A grabbed handle takes precedence over moving, even when the press was also inside a selected
// item.
void OBSPreviewMouseHandle::OnMouseDragged(const ui::MouseEvent &event) {
  if (!button_down_)
    return;
  obs_scene_t *scene = CurrentScene();
  if (!scene)
    return;
  const vec2 point = HostToCanvas(event.location(), true);
  // A press on an unselected item and a drag move that item at once.
  if (!has_dragged_ && !mouse_over_item_ && drag_handle_ == kHandleNone) {
    SelectItemAt(scene, press_pos_);
    Hold(&mouse_over_item_, FindSelectedItemAt(scene, press_pos_));
  }
  // From here on the release no longer counts as a click, even if the pointer returns to where it
  // was pressed.
  has_dragged_ = true;

  obs_sceneitem_t *changed = nullptr;
  if (drag_handle_ != kHandleNone && drag_item_) {
    if (!obs_sceneitem_locked(drag_item_)) {
      if (crop_drag_)
        CropByHandle(point);
      else
        ResizeByHandle(event, point);
      changed = drag_item_;
    }
  } else if (mouse_over_item_ && !obs_sceneitem_locked(mouse_over_item_)) {
    MoveSelection(scene, event, point);
    changed = mouse_over_item_;
  }
  if (changed)
    ClearFitToScreen(changed);
}

// A press and release without a drag is a click and changes the selection here, not at the press,
// so that pressing on a selected group can still start moving all of it.
void OBSPreviewMouseHandle::OnMouseReleased(const ui::MouseEvent &event) {
  if (!button_down_)
    return;
  if (!has_dragged_) {
    if (obs_scene_t *scene = CurrentScene())
      SelectItemAt(scene, HostToCanvas(event.location(), false));
  }
  // Both references are dropped and the flags reset, so nothing of this drag leaks into the next
  // press.
  Hold(&mouse_over_item_, nullptr);
  Hold(&drag_item_, nullptr);
  drag_handle_ = kHandleNone;
  button_down_ = false;
  has_dragged_ = false;
  crop_drag_ = false;
}

void OBSPreviewMouseHandle::ClearFitToScreen(obs_sceneitem_t *item) const {
  // Only the saved flag goes: the item keeps the bounds it is being dragged
  // with.
  obs_data_t *private_settings = obs_sceneitem_get_private_settings(item);
  obs_data_set_bool(private_settings, kFitToScreenKey, false);
  // The getter hands out its own reference to the settings, which has to be released here.
  obs_data_release(private_settings);
}

// Moves the selection by the difference between the total pointer travel and what was already
// applied. Say the pointer has gone 7 units and a snap adds 3, so 10 are applied. At 8 units of
// travel the step is 8 - 10 = -2, which returns to the unsnapped place before snapping is tried
// again. Snaps therefore never pile up, and the selection can be pulled free of one.
void OBSPreviewMouseHandle::MoveSelection(obs_scene_t *scene, const ui::MouseEvent &event, const vec2 &point) {
  vec2 step = Vec(point.x - press_pos_.x - applied_offset_.x, point.y - press_pos_.y - applied_offset_.y);
  if (!(event.flags() & ui::EF_CONTROL_DOWN))
    SnapSelectionMove(scene, &step);
  vec2_add(&applied_offset_, &applied_offset_, &step);
  MoveSelectedItems(scene, step);
}

// Adds the snap correction to |step|, which holds the intended move on entry. The whole selection
// snaps as a single rectangle, so its items keep their distances to each other.
void OBSPreviewMouseHandle::SnapSelectionMove(obs_scene_t *scene, vec2 *step) const {
  bool any = false;
  vec2 top_left{}, bottom_right{};
  ForEachItem(scene, [&](obs_sceneitem_t *item) {
    if (!obs_sceneitem_selected(item))
      return true;
    vec2 tl, br;
    ItemBounds(item, &tl, &br);
    if (!any) {
      top_left = tl;
      bottom_right = br;
      any = true;
    } else {
      vec2_min(&top_left, &top_left, &tl);
      vec2_max(&bottom_right, &bottom_right, &br);
    }
    return true;
  });
  // The box is judged where the move would put it, not where it is now.
  vec2_add(&top_left, &top_left, step);
  vec2_add(&bottom_right, &bottom_right, step);

  const vec2 canvas_offset = CanvasSnapOffset(top_left, bottom_right);
  if (!PrefBool(kSnappingPref))
    return;
  if (!PrefBool(kSourceSnappingPref)) {
    vec2_add(step, step, &canvas_offset);
    return;
  }
  const float distance = static_cast<float>(SnapDistancePref() / display_scale_);
  vec2 offset = canvas_offset;
  ForEachItem(scene, [&](obs_sceneitem_t *item) {
    // Selected items travel along with the box and so cannot serve as snap targets.
    if (obs_sceneitem_selected(item))
      return true;
    vec2 other_tl, other_br;
    ItemBounds(item, &other_tl, &other_br);
    // Edges attract only if the two boxes overlap on the other axis, so an item far above or below
    // does not pull sideways.
    const bool overlap_y = other_br.y > top_left.y && bottom_right.y > other_tl.y;
    const bool overlap_x = other_br.x > top_left.x && bottom_right.x > other_tl.x;
    // An axis that already has an offset, from the canvas or an earlier item, is left alone. The
    // tests pair facing edges: a selection whose right edge is at 395 beside an item starting at
    // 400 gets an offset of 5.
    if (std::fabs(offset.x) < kEpsilon && overlap_y && std::fabs(other_tl.x - bottom_right.x) < distance)
      offset.x = other_tl.x - bottom_right.x;
    if (std::fabs(offset.y) < kEpsilon && overlap_x && std::fabs(other_tl.y - bottom_right.y) < distance)
      offset.y = other_tl.y - bottom_right.y;
    if (std::fabs(offset.x) < kEpsilon && overlap_y && std::fabs(other_br.x - top_left.x) < distance)
      offset.x = other_br.x - top_left.x;
    if (std::fabs(offset.y) < kEpsilon && overlap_x && std::fabs(other_br.y - top_left.y) < distance)
      offset.y = other_br.y - top_left.y;
    return true;
  });
  if (std::fabs(offset.x) < kEpsilon && std::fabs(offset.y) < kEpsilon)
    offset = canvas_offset;
  vec2_add(step, step, &offset);
}

// The offset that brings a box, in canvas units, onto a canvas edge or centre line. It is zero on
// an axis with nothing in reach, and on both axes when snapping is off, the video settings are
// unavailable or the scale is not positive.
vec2 OBSPreviewMouseHandle::CanvasSnapOffset(const vec2 &top_left, const vec2 &bottom_right) const {
  vec2 offset = Vec(0.f, 0.f);
  obs_video_info video;
  if (!PrefBool(kSnappingPref) || !obs_get_video_info(&video) || display_scale_ <= 0.f)
    return offset;
  const float distance = static_cast<float>(SnapDistancePref() / display_scale_);
  const bool screen = PrefBool(kScreenSnappingPref);
  const bool center = PrefBool(kCenterSnappingPref);
  const vec2 centre = Vec(bottom_right.x - (bottom_right.x - top_left.x) * 0.5f,
                          bottom_right.y - (bottom_right.y - top_left.y) * 0.5f);
  // Works on one axis: the low edge is tried first, then the high edge if that gave no offset. On
  // a canvas 1920 wide with a reach of 10, a box from 5 to 105 gets -5, and one from 1815 to 1915
  // gets 5.
  auto snap_axis = [&](float low, float high, float middle, float canvas) {
    float value = 0.f;
    if (screen) {
      if (std::fabs(low) < distance)
        value = -low;
      if (std::fabs(value) < kEpsilon && std::fabs(canvas - high) < distance)
        value = canvas - high;
    }
    // Centring overrides an edge snap. It is skipped for a box about as long as the canvas, whose
    // edges and centre would all be in reach at once. A box from 860 to 1052 on 1920 has its
    // middle at 956 and gets 4.
    if (center && std::fabs(canvas - (high - low)) > distance && std::fabs(canvas / 2.f - middle) < distance)
      value = canvas / 2.f - middle;
    return value;
  };
  offset.x = snap_axis(top_left.x, bottom_right.x, centre.x, static_cast<float>(video.base_width));
  offset.y = snap_axis(top_left.y, bottom_right.y, centre.y, static_cast<float>(video.base_height));
  return offset;
}

// Rebuilds the box in the local frame from its size at the press, with the grabbed edges moved to
// the pointer, then writes the size and position back. Starting from the press each time keeps
// rounding from building up over a drag.
void OBSPreviewMouseHandle::ResizeByHandle(const ui::MouseEvent &event, const vec2 &point) {
  // Stretch mode and Shift act in opposite ways on the two kinds of item: they free the
  // proportions of an unbounded item and lock those of a bounded one.
  const bool keep_free = stretch_mode_ || (event.flags() & ui::EF_SHIFT_DOWN);
  vec2 top_left = Vec(0.f, 0.f);
  vec2 bottom_right = drag_item_size_;
  const vec3 local = Transform(canvas_to_local_, point.x, point.y);
  if (drag_handle_ & kHandleLeft)
    top_left.x = local.x;
  else if (drag_handle_ & kHandleRight)
    bottom_right.x = local.x;
  if (drag_handle_ & kHandleTop)
    top_left.y = local.y;
  else if (drag_handle_ & kHandleBottom)
    bottom_right.y = local.y;

  if (!(event.flags() & ui::EF_CONTROL_DOWN))
    SnapResizeToCanvas(&top_left, &bottom_right);

  obs_source_t *source = obs_sceneitem_get_source(drag_item_);
  vec2 base = Vec(static_cast<float>(obs_source_get_width(source)), static_cast<float>(obs_source_get_height(source)));
  vec2 size = Vec(bottom_right.x - top_left.x, bottom_right.y - top_left.y);

  if (obs_sceneitem_get_bounds_type(drag_item_) != OBS_BOUNDS_NONE) {
    // A bounded item keeps its aspect ratio only when asked to.
    if (keep_free)
      KeepAspect(&top_left, &bottom_right, &size, base);
    // Dragging past the opposite edge reverses the corners. Bounds have no sign, so the corners
    // are put back in order and the size made positive, which also keeps the anchor below on the
    // right edge.
    if (top_left.x > bottom_right.x)
      std::swap(top_left.x, bottom_right.x);
    if (top_left.y > bottom_right.y)
      std::swap(top_left.y, bottom_right.y);
    size = Vec(std::fabs(size.x), std::fabs(size.y));
    obs_sceneitem_set_bounds(drag_item_, &size);
  } else {
    obs_sceneitem_crop crop;
    obs_sceneitem_get_crop(drag_item_, &crop);
    // The scale applies to what is left after cropping, so that is the size to divide by.
    base.x -= static_cast<float>(crop.left + crop.right);
    base.y -= static_cast<float>(crop.top + crop.bottom);
    if (!keep_free)
      KeepAspect(&top_left, &bottom_right, &size, base);
    // A source that has no size yet, or is cropped to nothing, cannot yield a scale, so the item
    // stays as it is.
    if (base.x == 0.f || base.y == 0.f)
      return;
    // The sign is kept: with 1920 source pixels, a width of 960 gives 0.5 and -960 gives -0.5,
    // which mirrors the item once its edge is dragged past the other.
    const vec2 scale = Vec(size.x / base.x, size.y / base.y);
    obs_sceneitem_set_scale(drag_item_, &scale);
  }

  // libobs places an item by its alignment point, so the position must follow that point of the
  // new box for the opposite edge to stay put. With the left edge of a top-left aligned item
  // dragged 20 units inwards, the anchor is local x 20 and the position moves by as much.
  const uint32_t align = obs_sceneitem_get_alignment(drag_item_);
  float anchor_x = (top_left.x + bottom_right.x) * 0.5f;
  float anchor_y = (top_left.y + bottom_right.y) * 0.5f;
  if (align & OBS_ALIGN_LEFT)
    anchor_x = top_left.x;
  else if (align & OBS_ALIGN_RIGHT)
    anchor_x = bottom_right.x;
  if (align & OBS_ALIGN_TOP)
    anchor_y = top_left.y;
  else if (align & OBS_ALIGN_BOTTOM)
    anchor_y = bottom_right.y;
  const vec3 anchor = Transform(local_to_canvas_, anchor_x, anchor_y);
  const vec2 pos = Vec(std::round(anchor.x), std::round(anchor.y));
  obs_sceneitem_set_pos(drag_item_, &pos);
}

// Fits |size| to the proportions of |base| and moves the dragged edges to match, leaving the
// opposite ones fixed. A base without area leaves everything unchanged.
void OBSPreviewMouseHandle::KeepAspect(vec2 *top_left, vec2 *bottom_right, vec2 *size, const vec2 &base) const {
  if (base.x == 0.f || base.y == 0.f)
    return;
  const float base_aspect = base.x / base.y;
  const bool same_sign = (size->x >= 0.f && size->y >= 0.f) || (size->x <= 0.f && size->y <= 0.f);
  // Makes the derived side keep its own direction when just one of the two is flipped.
  const float sign = same_sign ? 1.f : -1.f;
  const bool horizontal = drag_handle_ & (kHandleLeft | kHandleRight);
  const bool vertical = drag_handle_ & (kHandleTop | kHandleBottom);
  // An edge handle sets the side it moves, and the other side follows from it.
  if (vertical && !horizontal) {
    size->x = size->y * base_aspect * sign;
  } else if (horizontal && !vertical) {
    size->y = size->x / base_aspect * sign;
  } else if (size->y != 0.f && base_aspect > size->x / size->y) {
    size->x = size->y * base_aspect * sign;
  } else {
    size->y = size->x / base_aspect * sign;
  }
  size->x = std::round(size->x);
  size->y = std::round(size->y);
  if (drag_handle_ & kHandleLeft)
    top_left->x = bottom_right->x - size->x;
  else if (drag_handle_ & kHandleRight)
    bottom_right->x = top_left->x + size->x;
  if (drag_handle_ & kHandleTop)
    top_left->y = bottom_right->y - size->y;
  else if (drag_handle_ & kHandleBottom)
    bottom_right->y = top_left->y + size->y;
}

// Snapping is judged on the canvas, where a rotated box is represented by its bounding rectangle,
// and the resulting offset is turned back into the local frame.
void OBSPreviewMouseHandle::SnapResizeToCanvas(vec2 *top_left, vec2 *bottom_right) const {
  const float corners[4][2] = {
      {top_left->x, top_left->y}, {bottom_right->x, top_left->y}, {top_left->x, bottom_right->y},
      {bottom_right->x, bottom_right->y}};
  vec2 low{}, high{};
  vec3 first{};
  for (int i = 0; i < 4; ++i) {
    const vec3 p = Transform(local_to_canvas_, corners[i][0], corners[i][1]);
    if (i == 0) {
      first = p;
      low = high = Vec(p.x, p.y);
      continue;
    }
    low = Vec(std::min(low.x, p.x), std::min(low.y, p.y));
    high = Vec(std::max(high.x, p.x), std::max(high.y, p.y));
  }
  const vec2 offset = CanvasSnapOffset(low, high);
  // One corner is shifted by the offset and mapped back; its distance from where it started is the
  // offset rotated into local axes. Transforming the offset alone would wrongly add the matrix's
  // translation.
  const vec3 moved = Transform(canvas_to_local_, first.x + offset.x, first.y + offset.y);
  const vec2 correction = Vec(moved.x - top_left->x, moved.y - top_left->y);
  if (drag_handle_ & kHandleLeft)
    top_left->x += correction.x;
  else if (drag_handle_ & kHandleRight)
    bottom_right->x += correction.x;
  if (drag_handle_ & kHandleTop)
    top_left->y += correction.y;
  else if (drag_handle_ & kHandleBottom)
    bottom_right->y += correction.y;
}

// Converts the pointer's place in the local frame into crop amounts, counted from the crop at the
// press. The scale stays the same, so the picture does not stretch.
void OBSPreviewMouseHandle::CropByHandle(const vec2 &point) {
  // A bounded item is fitted into its bounds; there is nothing to crop.
  if (obs_sceneitem_get_bounds_type(drag_item_) != OBS_BOUNDS_NONE)
    return;
  const float w = drag_item_size_.x, h = drag_item_size_.y;
  vec2 top_left = Vec(0.f, 0.f);
  vec2 bottom_right = drag_item_size_;
  const vec3 local = Transform(canvas_to_local_, point.x, point.y);
  const obs_sceneitem_crop &crop = crop_at_press_;
  vec2 scale;
  obs_sceneitem_get_scale(drag_item_, &scale);
  if (scale.x == 0.f || scale.y == 0.f)
    return;

  // The point may reach out to the edges of the uncropped source.
  const float x = LimitAlongScale(local.x, -crop.left * scale.x, w + crop.right * scale.x, scale.x);
  // With 100 source pixels cropped on the left at scale 0.5, x can go down to -50. There the new
  // crop is 100 - 50 / 0.5 = 0, so a crop cannot turn negative.
  const float y = LimitAlongScale(local.y, -crop.top * scale.y, h + crop.bottom * scale.y, scale.y);
  // At least two source pixels stay.
  if (drag_handle_ & kHandleLeft)
    top_left.x = AtMost(x, w - 2.f * scale.x, scale.x);
  else if (drag_handle_ & kHandleRight)
    bottom_right.x = AtLeast(x, 2.f * scale.x, scale.x);
  if (drag_handle_ & kHandleTop)
    top_left.y = AtMost(y, h - 2.f * scale.y, scale.y);
  else if (drag_handle_ & kHandleBottom)
    bottom_right.y = AtLeast(y, 2.f * scale.y, scale.y);

  const uint32_t align = obs_sceneitem_get_alignment(drag_item_);
  // The item's alignment point on one axis, in local units. It follows the dragged edge only when
  // the item is aligned to that edge; otherwise it stays at the far edge, the middle or the origin
  // of the box as pressed.
  auto axis_pos = [&](uint32_t edges, uint32_t low_bit, uint32_t high_bit, float limited, float extent) {
    const uint32_t align_edges = align & edges;
    if (align_edges && align_edges == (static_cast<uint32_t>(drag_handle_) & edges))
      return limited;
    if (align & high_bit)
      return extent;
    if (!(align & low_bit))
      return extent * 0.5f;
    return 0.f;
  };
  const float grabbed_x = (drag_handle_ & kHandleLeft) ? top_left.x : bottom_right.x;
  const float grabbed_y = (drag_handle_ & kHandleTop) ? top_left.y : bottom_right.y;
  const float pos_x = axis_pos(OBS_ALIGN_LEFT | OBS_ALIGN_RIGHT, OBS_ALIGN_LEFT, OBS_ALIGN_RIGHT, grabbed_x, w);
  const float pos_y = axis_pos(OBS_ALIGN_TOP | OBS_ALIGN_BOTTOM, OBS_ALIGN_TOP, OBS_ALIGN_BOTTOM, grabbed_y, h);

  // Local lengths are divided by the scale to get source pixels: a left edge moved 30 units in at
  // scale 0.5 adds 60 to the crop.
  obs_sceneitem_crop next = crop_at_press_;
  if (drag_handle_ & kHandleLeft)
    next.left += static_cast<int>(std::lround(top_left.x / scale.x));
  else if (drag_handle_ & kHandleRight)
    next.right += static_cast<int>(std::lround((w - bottom_right.x) / scale.x));
  if (drag_handle_ & kHandleTop)
    next.top += static_cast<int>(std::lround(top_left.y / scale.y));
  else if (drag_handle_ & kHandleBottom)
    next.bottom += static_cast<int>(std::lround((h - bottom_right.y) / scale.y));

  const vec3 moved = Transform(local_to_canvas_, pos_x, pos_y);
  const vec2 pos = Vec(std::round(moved.x), std::round(moved.y));
  // Crop and position belong together, so the transform update is deferred until both are set;
  // otherwise the item could show for a moment with one but not the other.
  obs_sceneitem_defer_update_begin(drag_item_);
  obs_sceneitem_set_crop(drag_item_, &next);
  obs_sceneitem_set_pos(drag_item_, &pos);
  obs_sceneitem_defer_update_end(drag_item_);
}

void OBSPreviewMouseHandle::MoveSelectedItemsByKey(const ui::KeyEvent &event) {
  // The host passes presses, releases and characters alike; one tap of an
  // arrow moves the selection once.
  if (event.type() != ui::ET_KEY_PRESSED || event.is_char())
    return;
  obs_scene_t *scene = CurrentScene();
  if (!scene)
    return;
  vec2 step;
  switch (event.key_code()) {
    case ui::VKEY_LEFT:
      step = Vec(-1.f, 0.f);
      break;
    case ui::VKEY_UP:
      step = Vec(0.f, -1.f);
      break;
    case ui::VKEY_RIGHT:
      step = Vec(1.f, 0.f);
      break;
    case ui::VKEY_DOWN:
      step = Vec(0.f, 1.f);
      break;
    default:
      // Other keys leave before |step|, which has no value yet, could be used.
      return;
  }
  MoveSelectedItems(scene, step);
}

// Shows a resize cursor near a handle and the move cursor elsewhere, but only while the point is
// within a selected item that is not locked. Each search gets the point in the units it expects.
int OBSPreviewMouseHandle::GetCursor(const gfx::Point &point) {
  obs_scene_t *scene = CurrentScene();
  if (!scene)
    return ui::kCursorPointer;
  obs_sceneitem_t *item = FindSelectedItemAt(scene, HostToCanvas(point, true));
  if (!item || obs_sceneitem_locked(item))
    return ui::kCursorPointer;
  int handle = kHandleNone;
  obs_sceneitem_t *handle_item = FindHandleAt(scene, HostToCanvasOrigin(point), &handle);
  if (!handle_item)
    return ui::kCursorMove;
  vec2 scale;
  obs_sceneitem_get_scale(handle_item, &scale);
  return CursorForHandle(MirroredHandle(handle, scale, obs_sceneitem_get_rot(handle_item)));
}

}  // namespace obs_proxy_ui

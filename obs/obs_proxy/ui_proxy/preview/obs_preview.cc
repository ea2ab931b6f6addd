/*
 * Draws a live OBS picture into a native host window and handles its input, which a source preview
 * forwards to its source. CreateDisplay builds the vertex buffers, fits the canvas into the host
 * and then registers Render as the display's draw callback; OnResize refits the canvas later.
 * Render lays down the picture, then the main preview's selection marks, then the shade, switching
 * coordinate space between them. Sources are held weakly under sources_lock_ and made strong while
 * in use; the shade has its own lock.
 */
#include "obs/obs_proxy/ui_proxy/preview/obs_preview.h"

#include <graphics/matrix4.h>
#include <graphics/vec3.h>
#include <graphics/vec4.h>

#include <cmath>

#include "base/logging.h"
#include "base/strings/utf_string_conversions.h"
#include "ui/base/cursor/cursor.h"

namespace obs_proxy_ui {

// DrawContent looks the scene up by this name for each PREVIEW_COLIVE frame, so the scene may come
// and go while the preview is open.
const char kJoinMicSceneName[] = "Scene JoinMic";

namespace {

// UpdateLayout falls back on this size when no source or video info is available. GetBaseSize has
// no such fallback, so Render draws nothing in that state.
constexpr uint32_t kDefaultBaseWidth = 1280;
constexpr uint32_t kDefaultBaseHeight = 720;
// What shows around the canvas inside the host.
constexpr uint32_t kHostBackgroundColor = 0x202020;
// In host pixels: the circle is scaled by this alone, so handles keep their size whatever the item
// or canvas scale.
constexpr float kHandleRadius = 4.f;
// Measured in the unit square that an item's box transform starts from, so it is 1% of the item's
// side.
constexpr float kDegenerateTolerance = 0.01f;

// Holds a hook until it has run once; Render swaps it for null before calling it.
std::atomic<void (*)()> g_first_main_frame_hook{nullptr};

// Must run inside the graphics context. The caller owns the returned buffer and frees it with
// gs_vertexbuffer_destroy.
gs_vertbuffer_t *SaveLine(std::initializer_list<vec2> points) {
  gs_render_start(true);
  for (const vec2 &p : points)
    gs_vertex2f(p.x, p.y);
  return gs_render_save();
}

// A strong reference to what |weak| names, or null; release with
// obs_source_release.
obs_source_t *Resolve(obs_weak_source_t *weak) {
  return weak ? obs_weak_source_get_source(weak) : nullptr;
}

// The slot owns one weak reference, which is released before a new one is taken. A null source
// just empties the slot. Callers hold sources_lock_.
void ReplaceWeak(obs_weak_source_t **slot, obs_source_t *source) {
  obs_weak_source_release(*slot);
  *slot = source ? obs_source_get_weak_source(source) : nullptr;
}

// Picks the byte at the given shift and maps 0..255 to 0..1: 0x80000000 with shift 24 gives
// 128/255, about 0.5.
float Channel(uint32_t argb, int shift) {
  return static_cast<float>((argb >> shift) & 0xFF) / 255.f;
}

// Sets a parameter of the effect without touching the pass, so DrawItemSelection can change colour
// between draws inside an open pass.
void SetSolidColor(gs_effect_t *effect, float r, float g, float b, float a = 1.f) {
  vec4 color;
  vec4_set(&color, r, g, b, a);
  gs_effect_set_vec4(gs_effect_get_param_by_name(effect, "color"), &color);
}

// Starts drawing in one solid colour; end with EndSolid.
gs_technique_t *BeginSolid(float r, float g, float b, float a = 1.f) {
  // The technique and its pass stay open on return, so the draws that follow share them until
  // EndSolid closes both.
  gs_effect_t *solid = obs_get_base_effect(OBS_EFFECT_SOLID);
  gs_technique_t *tech = gs_effect_get_technique(solid, "Solid");
  SetSolidColor(solid, r, g, b, a);
  gs_technique_begin(tech);
  gs_technique_begin_pass(tech, 0);
  return tech;
}

// Unbinds the vertex buffer, then closes the pass before its technique, the reverse of the order
// in BeginSolid.
void EndSolid(gs_technique_t *tech) {
  gs_load_vertexbuffer(nullptr);
  gs_technique_end_pass(tech);
  gs_technique_end(tech);
}

// An item whose box cannot be inverted back onto itself (zero scale) has
// no outline to draw.
bool IsDegenerate(const matrix4 &box) {
  matrix4 inverse;
  if (!matrix4_inv(&inverse, &box))
    return true;
  // The corners go through the box and back through its inverse and must land where they began.
  // This also catches a box so flat that inverting it succeeds but loses precision.
  const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (const auto &corner : corners) {
    vec3 p;
    vec3_set(&p, corner[0], corner[1], 0.f);
    vec3_transform(&p, &p, &box);
    vec3_transform(&p, &p, &inverse);
    if (std::fabs(p.x - corner[0]) > kDegenerateTolerance || std::fabs(p.y - corner[1]) > kDegenerateTolerance)
      return true;
  }
  return false;
}

}  // namespace

OBSPreview::OBSPreview(PreviewControlDelegate *delegate, PreviewType type)
    : delegate_(delegate), preview_type_(type) {}

OBSPreview::~OBSPreview() {
  // Drawing stops before anything the draw callback uses goes away.
  if (draw_callback_added_)
    RemoveDrawCallback();
  if (display_)
    obs_display_destroy(display_);
  // Not tied to display_, because CreateDisplay builds the geometry before it tries to create the
  // display.
  DestroyGeometry();
  std::lock_guard<std::mutex> lock(sources_lock_);
  ReplaceWeak(&shown_source_, nullptr);
  ReplaceWeak(&overlay_scene_, nullptr);
}

// Does nothing if the display exists or the host is not ready, so it can be called again once the
// host is.
void OBSPreview::CreateDisplay() {
  if (display_ || !delegate_->IsReadyForDisplay())
    return;
  InitGeometry();
  if (preview_type_ == PreviewType::PREVIEW_SOURCE) {
    std::lock_guard<std::mutex> lock(sources_lock_);
    // The source is chosen here, once per display. As the reference is weak, the preview does not
    // keep the source alive; once it is gone, Render has no base size and draws nothing.
    ReplaceWeak(&shown_source_, delegate_->GetSource());
  }

  const NativePreviewWindow window = delegate_->GetNativeWindow();
  const PreviewBounds bounds = delegate_->GetBounds();
  gs_init_data info = {};
  // Negative bounds are clamped before the unsigned conversion, which would turn -5 into
  // 4294967291.
  info.cx = static_cast<uint32_t>(std::max(bounds.width, 0));
  info.cy = static_cast<uint32_t>(std::max(bounds.height, 0));
  info.format = GS_BGRA;
  info.zsformat = GS_ZS_NONE;
  info.num_backbuffers = 1;
  info.adapter = 0;
  info.window.id = static_cast<uint32_t>(window.window);
  info.window.display = window.display;
  display_ = obs_display_create(&info, kHostBackgroundColor);
  if (!display_) {
    LOG(ERROR) << "Cannot create the display of preview type " << static_cast<int>(preview_type_);
    return;
  }
  // Applies what SetShown recorded before there was a display.
  obs_display_set_enabled(display_, shown_);
  // The layout has to be in place before the callback is added, since Render may run from then on
  // and reads it.
  UpdateLayout();
  obs_display_add_draw_callback(display_, &OBSPreview::Render, this);
  draw_callback_added_ = true;
}

// Publishes the canvas rectangle and scale that Render, the overlay and the mouse mapping use. A
// source that reports a zero size gives an empty layout, so nothing is drawn until a later update
// finds a real one.
void OBSPreview::UpdateLayout() {
  uint32_t base_cx = kDefaultBaseWidth;
  uint32_t base_cy = kDefaultBaseHeight;
  if (preview_type_ == PreviewType::PREVIEW_SOURCE) {
    std::lock_guard<std::mutex> lock(sources_lock_);
    obs_source_t *source = Resolve(shown_source_);
    if (source) {
      base_cx = obs_source_get_width(source);
      base_cy = obs_source_get_height(source);
      obs_source_release(source);
    } else {
      LOG(ERROR) << "Check failed: source. ";
    }
  } else if (obs_video_info ovi; obs_get_video_info(&ovi)) {
    base_cx = ovi.base_width;
    base_cy = ovi.base_height;
  }

  const PreviewBounds bounds = delegate_->GetBounds();
  const FitLayout fit = ComputeFitLayout(base_cx, base_cy, bounds.width, bounds.height);
  host_cx_ = bounds.width;
  host_cy_ = bounds.height;
  display_x_ = fit.x;
  display_y_ = fit.y;
  display_cx_ = fit.cx;
  display_cy_ = fit.cy;
  display_scale_ = fit.scale;
}

// Before the display exists there is nothing to refit; CreateDisplay takes the current bounds
// itself.
void OBSPreview::OnResize() {
  if (!display_)
    return;
  UpdateLayout();
  const PreviewBounds bounds = delegate_->GetBounds();
  obs_display_resize(display_, static_cast<uint32_t>(std::max(bounds.width, 0)),
                     static_cast<uint32_t>(std::max(bounds.height, 0)));
}

// Passes the same function and pointer that were registered, as OBS finds the callback to remove
// by that pair.
void OBSPreview::RemoveDrawCallback() {
  if (display_)
    obs_display_remove_draw_callback(display_, &OBSPreview::Render, this);
  draw_callback_added_ = false;
}

// The state is remembered even without a display, and CreateDisplay applies it later.
void OBSPreview::SetShown(bool shown) {
  shown_ = shown;
  if (display_)
    obs_display_set_enabled(display_, shown);
}

void OBSPreview::SetOverlayScene(obs_source_t *scene) {
  std::lock_guard<std::mutex> lock(sources_lock_);
  ReplaceWeak(&overlay_scene_, scene);
}

// The rectangles are in host pixels from the host's top left corner, and the top byte of the
// colour is its alpha. An empty list turns the shade off.
void OBSPreview::SetShade(std::vector<gfx::Rect> rects, uint32_t argb) {
  std::lock_guard<std::mutex> lock(shade_lock_);
  shade_rects_ = std::move(rects);
  shade_argb_ = argb;
}

// Returns a strong reference or null, and the caller must release it. The lock covers just the
// lookup; the reference then keeps the source alive without it.
obs_source_t *OBSPreview::ShownSource() const {
  std::lock_guard<std::mutex> lock(sources_lock_);
  return Resolve(shown_source_);
}

// Undoes the layout: with 1280x720 in an 800x600 host the scale is 0.625 and the top offset 75, so
// host point (400, 300) becomes (640, 360). The outputs are written even when the result is false,
// and the far edges count as inside.
bool OBSPreview::MapToSourceCoordinates(const gfx::Point &point, int *x, int *y) const {
  obs_source_t *source = ShownSource();
  uint32_t cx = source ? obs_source_get_width(source) : 0;
  uint32_t cy = source ? obs_source_get_height(source) : 0;
  obs_source_release(source);
  // A missing or empty source counts as 1x1, which leaves a tiny area that can be hit.
  cx = cx ? cx : 1;
  cy = cy ? cy : 1;
  // An empty layout has scale 0, which must not become the divisor below.
  const float scale = display_scale_ > 0.f ? display_scale_.load() : 1.f;
  // The canvas is centred along one axis only.
  const int offset_x = display_x_ >= 1 ? display_x_.load() : 0;
  const int offset_y = display_x_ >= 1 ? 0 : display_y_.load();
  *x = static_cast<int>((point.x() - offset_x) / scale);
  *y = static_cast<int>((point.y() - offset_y) / scale);
  return *x >= 0 && *x <= static_cast<int>(cx) && *y >= 0 && *y <= static_cast<int>(cy);
}

void OBSPreview::OnMouseEvent(const ui::MouseEvent &event) {
  if (preview_type_ == PreviewType::PREVIEW_MAIN) {
    DispatchMainMouseEvent(event);
    return;
  }
  if (preview_type_ != PreviewType::PREVIEW_SOURCE)
    return;
  obs_source_t *source = ShownSource();
  if (!source)
    return;
  obs_mouse_event mouse = {};
  mouse.modifiers = static_cast<uint32_t>(event.flags() & 0x7E);
  const bool inside = MapToSourceCoordinates(event.location(), &mouse.x, &mouse.y);
  switch (event.type()) {
    case ui::ET_MOUSE_PRESSED:
    case ui::ET_MOUSE_RELEASED: {
      // The changed flags name the button that went down or up. When they are empty the event's
      // general flags decide, and with neither right nor middle set the button is taken as left.
      const int buttons = event.changed_button_flags() ? event.changed_button_flags() : event.flags();
      const int32_t button = (buttons & ui::EF_RIGHT_MOUSE_BUTTON)    ? MOUSE_RIGHT
                             : (buttons & ui::EF_MIDDLE_MOUSE_BUTTON) ? MOUSE_MIDDLE
                                                                      : MOUSE_LEFT;
      const bool released = event.type() == ui::ET_MOUSE_RELEASED;
      // A release is sent even from outside the canvas, so a button pressed inside and let go
      // outside does not stay down in the source. A press outside is dropped.
      if (released || inside)
        obs_source_send_mouse_click(source, &mouse, button, released, static_cast<uint32_t>(event.GetClickCount()));
      break;
    }
    case ui::ET_MOUSE_EXITED:
      // The pointer has left the host, so the mapped position is replaced by 0, 0 and the move is
      // flagged as a leave.
      mouse.x = mouse.y = 0;
      obs_source_send_mouse_move(source, &mouse, true);
      break;
    case ui::ET_MOUSE_DRAGGED:
    case ui::ET_MOUSE_MOVED:
    case ui::ET_MOUSE_ENTERED:
      // Moving onto the bars around the canvas is reported as leaving the source, although the
      // pointer is still in the host.
      obs_source_send_mouse_move(source, &mouse, !inside);
      break;
    default:
      break;
  }
  obs_source_release(source);
}

void OBSPreview::OnMouseWheel(const ui::MouseWheelEvent &event) {
  if (preview_type_ != PreviewType::PREVIEW_SOURCE)
    return;
  obs_source_t *source = ShownSource();
  if (!source)
    return;
  obs_mouse_event mouse = {};
  mouse.modifiers = static_cast<uint32_t>(event.flags() & 0x0E);
  // Scrolling over the bars around the canvas is ignored.
  if (MapToSourceCoordinates(event.location(), &mouse.x, &mouse.y))
    obs_source_send_mouse_wheel(source, &mouse, event.x_offset(), event.y_offset());
  obs_source_release(source);
}

void OBSPreview::OnKeyEvent(const ui::KeyEvent &event) {
  if (preview_type_ == PreviewType::PREVIEW_MAIN) {
    MoveSelectedItemsByKey(event);
    return;
  }
  if (preview_type_ != PreviewType::PREVIEW_SOURCE)
    return;
  const bool control = event.flags() & ui::EF_CONTROL_DOWN;
  // Pasting is the host's; the source gets every other key.
  if (event.type() == ui::ET_KEY_PRESSED && !event.is_char() && control && event.key_code() == ui::VKEY_V)
    return;
  obs_source_t *source = ShownSource();
  if (!source)
    return;
  // Stays empty unless the event carries a character. It must outlive the send call, because the
  // key event points into its buffer.
  std::string text;
  if (event.is_char() && event.GetCharacter())
    text = base::UTF16ToUTF8(std::u16string(1, event.GetCharacter()));
  obs_key_event key = {};
  key.modifiers = static_cast<uint32_t>(event.flags() & (ui::EF_SHIFT_DOWN | ui::EF_CONTROL_DOWN | ui::EF_ALT_DOWN));
  key.text = text.data();
  key.native_modifiers = 0x200;
  if (event.flags() & ui::EF_CAPS_LOCK_DOWN)
    key.native_modifiers |= 0x100;
  if (event.flags() & ui::EF_SHIFT_DOWN)
    key.native_modifiers |= 1;
  if (control)
    key.native_modifiers |= 2;
  if (event.flags() & ui::EF_ALT_DOWN)
    key.native_modifiers |= 4;
  key.native_scancode = event.hardware_keycode();
  key.native_vkey = static_cast<uint32_t>(event.key_code());
  // The last argument is true for a key going up; other key events, characters included, are sent
  // as key down.
  obs_source_send_key_click(source, &key, event.type() == ui::ET_KEY_RELEASED);
  obs_source_release(source);
}

void OBSPreview::OnFocusChanged(bool focused) {
  if (preview_type_ != PreviewType::PREVIEW_SOURCE)
    return;
  obs_source_t *source = ShownSource();
  if (!source)
    return;
  obs_source_send_focus(source, focused);
  obs_source_release(source);
}

int OBSPreview::GetCursor(const gfx::Point &point) {
  if (preview_type_ != PreviewType::PREVIEW_MAIN)
    return ui::kCursorPointer;
  return OBSPreviewMouseHandle::GetCursor(point);
}

FitLayout OBSPreview::layout() const {
  return {display_x_, display_y_, display_cx_, display_cy_, display_scale_};
}

// Apart from the circle, the shapes lie on the unit square, and the matrix set before a draw
// stretches them to size. box_vb_ walks round the outline and returns to its start, while fill_vb_
// orders the corners for a triangle strip.
void OBSPreview::InitGeometry() {
  obs_enter_graphics();
  box_vb_ = SaveLine({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}});
  fill_vb_ = SaveLine({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
  left_vb_ = SaveLine({{0, 0}, {0, 1}});
  top_vb_ = SaveLine({{0, 0}, {1, 0}});
  right_vb_ = SaveLine({{1, 0}, {1, 1}});
  bottom_vb_ = SaveLine({{0, 1}, {1, 1}});
  gs_render_start(true);
  // Steps of 18 degrees give 21 points, the last one back at the first, so the line strip closes
  // into a circle.
  for (int angle = 0; angle <= 360; angle += 18) {
    const float radians = static_cast<float>(angle) * 0.017453292f;
    gs_vertex2f(std::cos(radians), std::sin(radians));
  }
  circle_vb_ = gs_render_save();
  gs_sampler_info point = {};
  point.filter = GS_FILTER_POINT;
  point.address_u = point.address_v = point.address_w = GS_ADDRESS_CLAMP;
  point_sampler_ = gs_samplerstate_create(&point);
  obs_leave_graphics();
}

void OBSPreview::DestroyGeometry() {
  // box_vb_ tells whether InitGeometry has run. It is nulled below, which makes a second call
  // harmless.
  if (!box_vb_)
    return;
  obs_enter_graphics();
  for (gs_vertbuffer_t **vb : {&box_vb_, &fill_vb_, &left_vb_, &top_vb_, &right_vb_, &bottom_vb_, &circle_vb_}) {
    gs_vertexbuffer_destroy(*vb);
    *vb = nullptr;
  }
  gs_samplerstate_destroy(point_sampler_);
  point_sampler_ = nullptr;
  obs_leave_graphics();
}

// Asks for the current size instead of the one used for the layout, and returns false when either
// side is 0, as no projection can be built from that.
bool OBSPreview::GetBaseSize(uint32_t *cx, uint32_t *cy) const {
  *cx = *cy = 0;
  if (preview_type_ == PreviewType::PREVIEW_SOURCE) {
    std::lock_guard<std::mutex> lock(sources_lock_);
    if (obs_source_t *source = Resolve(shown_source_)) {
      *cx = obs_source_get_width(source);
      *cy = obs_source_get_height(source);
      obs_source_release(source);
    }
  } else if (obs_video_info ovi; obs_get_video_info(&ovi)) {
    *cx = ovi.base_width;
    *cy = ovi.base_height;
  }
  return *cx > 0 && *cy > 0;
}

void OBSPreview::Render(void *param, uint32_t, uint32_t) {
  auto *self = static_cast<OBSPreview *>(param);
  uint32_t base_cx, base_cy;
  if (!self->GetBaseSize(&base_cx, &base_cy))
    return;
  // Read once, so the viewport, the 1:1 test and the overlay's origin agree within this frame even
  // if UpdateLayout runs meanwhile.
  const int x = self->display_x_, y = self->display_y_;
  const int cx = self->display_cx_, cy = self->display_cy_;
  if (cx <= 0 || cy <= 0)
    return;

  gs_viewport_push();
  gs_projection_push();
  // The picture is drawn in canvas units and the viewport does the scaling: a 1280x720 canvas may
  // land in 800x450 host pixels at (0, 75).
  gs_ortho(0.f, static_cast<float>(base_cx), 0.f, static_cast<float>(base_cy), -100.f, 100.f);
  gs_set_viewport(x, y, cx, cy);
  // A source may be translucent or leave gaps, so it needs black behind it. The other types copy
  // the whole finished canvas and cover the area themselves.
  if (self->DrawsSourcesThemselves())
    self->DrawCanvasBackground(base_cx, base_cy);
  self->DrawContent(static_cast<uint32_t>(cx) == base_cx && static_cast<uint32_t>(cy) == base_cy);
  gs_load_vertexbuffer(nullptr);

  // Now one unit is one host pixel, with the origin at the canvas corner. For a canvas at (0, 75)
  // in an 800x600 host, y runs from -75 to 525, so handles can reach past the canvas edge without
  // being clipped.
  gs_ortho(static_cast<float>(-x), static_cast<float>(self->host_cx_ - x), static_cast<float>(-y),
           static_cast<float>(self->host_cy_ - y), -100.f, 100.f);
  gs_reset_viewport();
  if (self->preview_type_ == PreviewType::PREVIEW_MAIN)
    self->DrawSelectionOverlay();
  // The origin moves to the host's own corner, which the shade rectangles are measured from.
  gs_ortho(0.f, static_cast<float>(self->host_cx_), 0.f, static_cast<float>(self->host_cy_), -100.f, 100.f);
  self->DrawShade();
  gs_projection_pop();
  gs_viewport_pop();
  // The relaxed load keeps the usual frame cheap. The exchange then hands the hook to a single
  // caller, even if two main previews get here together.
  if (self->preview_type_ == PreviewType::PREVIEW_MAIN && g_first_main_frame_hook.load(std::memory_order_relaxed)) {
    if (void (*hook)() = g_first_main_frame_hook.exchange(nullptr))
      hook();
  }
}

// static
void OBSPreview::SetFirstMainFrameHook(void (*hook)()) {
  g_first_main_frame_hook.store(hook);
}

void OBSPreview::DrawCanvasBackground(uint32_t base_cx, uint32_t base_cy) {
  if (!box_vb_)
    return;
  gs_technique_t *tech = BeginSolid(0.f, 0.f, 0.f);
  gs_matrix_push();
  gs_matrix_identity();
  gs_matrix_scale3f(static_cast<float>(base_cx), static_cast<float>(base_cy), 1.f);
  // Drawn as a triangle strip, the five outline points give three triangles. The first and third
  // cover the square, and the overlap of the second does not show in opaque black.
  gs_load_vertexbuffer(box_vb_);
  gs_draw(GS_TRISTRIP, 0, 0);
  gs_matrix_pop();
  EndSolid(tech);
}

void OBSPreview::DrawContent(bool one_to_one) {
  switch (preview_type_) {
    case PreviewType::PREVIEW_COLIVE:
      if (obs_source_t *scene = obs_get_source_by_name(kJoinMicSceneName)) {
        obs_source_video_render(scene);
        obs_source_release(scene);
      }
      return;
    case PreviewType::PREVIEW_SOURCE: {
      obs_source_t *source;
      {
        // The lock is dropped before rendering, so a slow source does not hold up callers that
        // need it; the strong reference keeps the source alive.
        std::lock_guard<std::mutex> lock(sources_lock_);
        source = Resolve(shown_source_);
      }
      if (source) {
        obs_source_video_render(source);
        obs_source_release(source);
      }
      return;
    }
    case PreviewType::PREVIEW_MAIN:
    case PreviewType::PREVIEW_FLOATING:
    case PreviewType::PREVIEW_COLIVE_CROP:
      RenderCanvas(one_to_one);
      return;
  }
  LOG(ERROR) << "Check failed: false. Unknown preview type";
  RenderCanvas(one_to_one);
}

bool OBSPreview::DrawsSourcesThemselves() const {
  return preview_type_ == PreviewType::PREVIEW_COLIVE || preview_type_ == PreviewType::PREVIEW_SOURCE;
}

// The canvas is copied in as it is: without blending (over the black box
// behind it, blending gave the canvas's own colours) and without colour
// conversions. Its pixels already hold the colours to show, so reading and
// writing them unconverted keeps those colours, and shown 1:1 each pixel is
// taken as it is, unfiltered. A software rasteriser then does about a third
// of the work per pixel.
void OBSPreview::RenderCanvas(bool one_to_one) {
  gs_texture_t *canvas = obs_get_main_texture();
  // Without a canvas texture the host background colour stays visible.
  if (!canvas)
    return;
  gs_effect_t *effect = obs_get_base_effect(OBS_EFFECT_DEFAULT);
  gs_eparam_t *image = gs_effect_get_param_by_name(effect, "image");
  gs_effect_set_texture(image, canvas);
  // At any other size the effect's own sampler is left to do the filtering.
  if (one_to_one && point_sampler_)
    gs_effect_set_next_sampler(image, point_sampler_);
  // The sRGB and blend states are saved and put back, because the overlay and shade are drawn
  // after this in the same frame.
  const bool srgb = gs_framebuffer_srgb_enabled();
  gs_enable_framebuffer_srgb(false);
  gs_blend_state_push();
  gs_enable_blending(false);
  while (gs_effect_loop(effect, "Draw"))
    gs_draw_sprite(canvas, 0, 0, 0);
  gs_blend_state_pop();
  gs_enable_framebuffer_srgb(srgb);
}

void OBSPreview::DrawSelectionOverlay() {
  obs_source_t *scene_source;
  {
    std::lock_guard<std::mutex> lock(sources_lock_);
    scene_source = Resolve(overlay_scene_);
  }
  obs_scene_t *scene = obs_scene_from_source(scene_source);
  // Reached when there is no overlay source or when it is not a scene. In the second case a strong
  // reference is held and still has to be released.
  if (!scene) {
    obs_source_release(scene_source);
    return;
  }
  // One red pass stays open for all the items, so DrawItemSelection must leave the colour red when
  // it returns.
  gs_technique_t *tech = BeginSolid(1.f, 0.f, 0.f);
  obs_scene_enum_items(scene, &OBSPreview::DrawItemSelection, this);
  EndSolid(tech);
  obs_source_release(scene_source);
}

// Blended with the stored colours, unconverted, as a compositor blends a
// translucent window with what lies beneath it.
void OBSPreview::DrawShade() {
  // Copied under the lock so that SetShade can replace the list while the copy is being drawn.
  std::vector<gfx::Rect> rects;
  uint32_t argb;
  {
    std::lock_guard<std::mutex> lock(shade_lock_);
    rects = shade_rects_;
    argb = shade_argb_;
  }
  if (rects.empty() || !fill_vb_)
    return;
  const bool srgb = gs_framebuffer_srgb_enabled();
  gs_enable_framebuffer_srgb(false);
  gs_blend_state_push();
  gs_enable_blending(true);
  gs_blend_function(GS_BLEND_SRCALPHA, GS_BLEND_INVSRCALPHA);
  gs_technique_t *tech = BeginSolid(Channel(argb, 16), Channel(argb, 8), Channel(argb, 0), Channel(argb, 24));
  // The two triangles of this strip do not overlap. box_vb_ would cover part of the rectangle
  // twice, and there a translucent colour would come out darker.
  gs_load_vertexbuffer(fill_vb_);
  for (const gfx::Rect &rect : rects) {
    gs_matrix_push();
    gs_matrix_identity();
    gs_matrix_translate3f(static_cast<float>(rect.x()), static_cast<float>(rect.y()), 0.f);
    gs_matrix_scale3f(static_cast<float>(rect.width()), static_cast<float>(rect.height()), 1.f);
    gs_draw(GS_TRISTRIP, 0, 0);
    gs_matrix_pop();
  }
  EndSolid(tech);
  gs_blend_state_pop();
  gs_enable_framebuffer_srgb(srgb);
}

bool OBSPreview::DrawItemSelection(obs_scene_t *, obs_sceneitem_t *item, void *param) {
  static_cast<OBSPreview *>(param)->DrawItemSelection(item);
  // Returning true continues the enumeration, so all selected items are reached.
  return true;
}

void OBSPreview::DrawItemSelection(obs_sceneitem_t *item) {
  if (!obs_sceneitem_selected(item))
    return;
  matrix4 box;
  obs_sceneitem_get_box_transform(item, &box);
  if (IsDegenerate(box))
    return;
  const float scale = display_scale_;

  gs_load_vertexbuffer(circle_vb_);
  const float handles[8][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
  for (const auto &handle : handles) {
    vec3 p;
    vec3_set(&p, handle[0], handle[1], 0.f);
    vec3_transform(&p, &p, &box);
    // The box gives canvas units and the projection is in host pixels, so the centre is scaled:
    // (640, 360) at 0.625 goes to (400, 225). The radius is applied separately and stays unscaled.
    vec3_mulf(&p, &p, scale);
    gs_matrix_push();
    gs_matrix_translate(&p);
    gs_matrix_scale3f(kHandleRadius, kHandleRadius, 1.f);
    gs_draw(GS_LINESTRIP, 0, 0);
    gs_matrix_pop();
  }

  gs_matrix_push();
  // OBS applies the matrix added last to the vertices first: the box takes the unit square to
  // canvas units, then the scale takes those to host pixels.
  gs_matrix_scale3f(scale, scale, 1.f);
  gs_matrix_mul(&box);
  obs_sceneitem_crop crop;
  obs_sceneitem_get_crop(item, &crop);
  const bool cropped = crop.left > 0 || crop.top > 0 || crop.right > 0 || crop.bottom > 0;
  // Sides are coloured one by one just for a cropped item without a bounding box; otherwise the
  // outline is a single red strip.
  if (obs_sceneitem_get_bounds_type(item) == OBS_BOUNDS_NONE && cropped) {
    // Cropped sides show green so the streamer sees where the crop is.
    gs_effect_t *effect = gs_get_effect();
    const std::pair<gs_vertbuffer_t *, int> sides[] = {
        {left_vb_, crop.left}, {top_vb_, crop.top}, {right_vb_, crop.right}, {bottom_vb_, crop.bottom}};
    for (const auto &[vb, amount] : sides) {
      // With a left crop of 10 and no other, the left side is drawn green and the other three red.
      SetSolidColor(effect, amount > 0 ? 0.f : 1.f, amount > 0 ? 1.f : 0.f, 0.f);
      gs_load_vertexbuffer(vb);
      gs_draw(GS_LINESTRIP, 0, 0);
    }
    // The next item's outline starts red again.
    SetSolidColor(effect, 1.f, 0.f, 0.f);
  } else {
    gs_load_vertexbuffer(box_vb_);
    gs_draw(GS_LINESTRIP, 0, 0);
  }
  gs_matrix_pop();
}

}  // namespace obs_proxy_ui

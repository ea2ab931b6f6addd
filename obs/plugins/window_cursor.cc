/*
 * Follows the X cursor and draws it over a captured picture. CursorFollower talks to the X server:
 * Start subscribes to cursor changes, HandleEvent notes them, and TakeChangedImage fetches the new
 * image when one is due. The pointer's position takes a separate path, with AskPointer sending the
 * request and TakePointer collecting the answer. CursorSprite holds the graphics side: Upload puts
 * a CursorImage into a texture, and Draw paints the part that lies over the picture.
 */
#include "obs/plugins/window_cursor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace orvelle_sources {
namespace {

// Replies from xcb are allocated with malloc and belong to the caller, so they are released with
// free.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

}  // namespace

bool CursorFollower::Start(xcb_connection_t *connection, xcb_window_t root) {
  const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_xfixes_id);
  if (!extension || !extension->present)
    return false;
  // The version must be agreed on before any other XFixes request.
  Reply<xcb_xfixes_query_version_reply_t> version(
      xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 2, 0), nullptr), &std::free);
  if (!version)
    return false;
  xcb_xfixes_select_cursor_input(connection, root, XCB_XFIXES_CURSOR_NOTIFY_MASK_DISPLAY_CURSOR);
  // Stored on success alone: while it is null, HandleEvent and TakeChangedImage do nothing.
  connection_ = connection;
  first_event_ = extension->first_event;
  // Lets the first TakeChangedImage fetch the current cursor without waiting for a change.
  changed_ = true;
  return true;
}

bool CursorFollower::HandleEvent(const xcb_generic_event_t *event) {
  // The top bit marks events sent by another client and is masked off. XFixes event numbers are
  // counted from a base the server assigns.
  if (!connection_ || (event->response_type & 0x7f) != first_event_ + XCB_XFIXES_CURSOR_NOTIFY)
    return false;
  const auto *notify = reinterpret_cast<const xcb_xfixes_cursor_notify_event_t *>(event);
  // An equal serial means the image already held is shown again. The event still counts as
  // handled.
  if (notify->cursor_serial != serial_)
    changed_ = true;
  return true;
}

// Needs a successful Start, as the connection is used unchecked. Sending the request apart from
// reading the answer lets the round trip pass while the caller does other work.
void CursorFollower::AskPointer(xcb_window_t window) {
  // An answer nobody collected would otherwise stay queued in xcb.
  if (asked_)
    xcb_discard_reply(connection_, pointer_.sequence);
  pointer_ = xcb_query_pointer(connection_, window);
  asked_ = true;
}

// Waits for the answer if it has not arrived. |x| and |y| are written just when the result is
// true, and are relative to the window asked about, so they can be negative.
bool CursorFollower::TakePointer(int32_t *x, int32_t *y) {
  if (!asked_)
    return false;
  asked_ = false;
  Reply<xcb_query_pointer_reply_t> reply(xcb_query_pointer_reply(connection_, pointer_, nullptr), &std::free);
  if (!reply || !reply->same_screen)
    return false;
  *x = reply->win_x;
  *y = reply->win_y;
  return true;
}

const CursorImage *CursorFollower::TakeChangedImage() {
  if (!connection_ || !changed_)
    return nullptr;
  // Cleared before the request, so a change noted later asks for another fetch.
  changed_ = false;
  Reply<xcb_xfixes_get_cursor_image_reply_t> reply(
      xcb_xfixes_get_cursor_image_reply(connection_, xcb_xfixes_get_cursor_image(connection_), nullptr), &std::free);
  if (!reply)
    return nullptr;
  serial_ = reply->cursor_serial;
  image_.width = reply->width;
  image_.height = reply->height;
  image_.hot_x = reply->xhot;
  image_.hot_y = reply->yhot;
  const uint32_t *pixels = xcb_xfixes_get_cursor_image_cursor_image(reply.get());
  const int count = xcb_xfixes_get_cursor_image_cursor_image_length(reply.get());
  // Copied, because the reply is freed on return.
  image_.pixels.assign(pixels, pixels + std::max(count, 0));
  // Upload reads width * height pixels: a 24 × 24 cursor must come with 576.
  if (image_.pixels.size() != size_t{image_.width} * image_.height)
    return nullptr;
  // Points into this object; the next fetch overwrites it.
  return &image_;
}

CursorSprite::~CursorSprite() {
  if (!texture_)
    return;
  // Textures may be destroyed only inside the graphics context.
  obs_enter_graphics();
  gs_texture_destroy(texture_);
  obs_leave_graphics();
}

void CursorSprite::Upload(const CursorImage &image) {
  obs_enter_graphics();
  // The texture is reused while the size stays the same. A cursor without area leaves none, and
  // Draw then does nothing.
  if (!texture_ || image.width != width_ || image.height != height_) {
    gs_texture_destroy(texture_);
    texture_ = nullptr;
    width_ = height_ = 0;
    if (image.width && image.height)
      texture_ = gs_texture_create(image.width, image.height, GS_BGRA, 1, nullptr, GS_DYNAMIC);
  }
  if (texture_) {
    gs_texture_set_image(texture_, reinterpret_cast<const uint8_t *>(image.pixels.data()), image.width * 4, false);
    width_ = image.width;
    height_ = image.height;
  }
  obs_leave_graphics();
  hot_x_ = image.hot_x;
  hot_y_ = image.hot_y;
}

// Expects to run inside the graphics context with an effect active; |x| and |y| are where the hot
// spot goes.
void CursorSprite::Draw(int32_t x, int32_t y, uint32_t width, uint32_t height) const {
  if (!texture_)
    return;
  // The part of the cursor over the picture: a cursor at the picture's edge
  // must not draw beyond the source's size.
  const int64_t left = int64_t{x} - hot_x_, top = int64_t{y} - hot_y_;
  // Take a 24 × 24 cursor with its hot spot at 8, drawn at x = 5: left is -3, so columns 0 to 21
  // of the picture are covered, starting from the cursor's column 3.
  const int64_t from_x = std::max<int64_t>(left, 0), from_y = std::max<int64_t>(top, 0);
  const int64_t to_x = std::min<int64_t>(left + width_, width), to_y = std::min<int64_t>(top + height_, height);
  if (from_x >= to_x || from_y >= to_y)
    return;

  gs_effect_t *effect = gs_get_effect();
  if (!effect)
    return;
  // The framebuffer setting and the way the texture is read must agree, so both follow this flag.
  // The earlier setting is put back at the end.
  const bool linear_srgb = gs_get_linear_srgb();
  const bool previous_srgb = gs_framebuffer_srgb_enabled();
  gs_enable_framebuffer_srgb(linear_srgb);
  gs_eparam_t *image = gs_effect_get_param_by_name(effect, "image");
  if (linear_srgb)
    gs_effect_set_texture_srgb(image, texture_);
  else
    gs_effect_set_texture(image, texture_);
  // X cursors come premultiplied.
  gs_blend_state_push();
  // The colour already contains its alpha; multiplying by it again would darken soft edges.
  gs_blend_function(GS_BLEND_ONE, GS_BLEND_INVSRCALPHA);
  gs_matrix_push();
  gs_matrix_translate3f(static_cast<float>(from_x), static_cast<float>(from_y), 0.f);
  gs_draw_sprite_subregion(texture_, 0, static_cast<uint32_t>(from_x - left), static_cast<uint32_t>(from_y - top),
                           static_cast<uint32_t>(to_x - from_x), static_cast<uint32_t>(to_y - from_y));
  gs_matrix_pop();
  gs_blend_state_pop();
  gs_enable_framebuffer_srgb(previous_srgb);
}

}  // namespace orvelle_sources

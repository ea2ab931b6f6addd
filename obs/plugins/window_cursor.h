// The pointer's cursor over one captured window, drawn into the window's
// picture as the user sees it. The cursor's image is followed through
// XFixes: the display tells each change of the cursor shown, so the image
// is fetched only when it changed, and each frame asks no more than where
// the pointer is (one request, sent ahead with the frame's others).
#ifndef OBS_PLUGINS_WINDOW_CURSOR_H_
#define OBS_PLUGINS_WINDOW_CURSOR_H_

#include <obs-module.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdint>
#include <vector>

namespace orvelle_sources {

// The cursor's picture: premultiplied ARGB, one 32-bit word a pixel (BGRA
// in memory), and the point of it that sits at the pointer.
struct CursorImage {
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t hot_x = 0;
  int32_t hot_y = 0;
  std::vector<uint32_t> pixels;
};

// Where the pointer is and what the cursor looks like, read on one xcb
// connection by the thread that owns it.
class CursorFollower {
 public:
  // Follows the cursor of |root|'s screen; false when the display lacks
  // XFixes, and nothing is followed then.
  bool Start(xcb_connection_t *connection, xcb_window_t root);
  bool started() const { return connection_ != nullptr; }

  // Takes |event| when it tells a change of the cursor; false for others.
  bool HandleEvent(const xcb_generic_event_t *event);

  // Asks where the pointer is over |window|; TakePointer reads the answer.
  void AskPointer(xcb_window_t window);
  // The pointer's place relative to the window asked about; false when it
  // is not on the window's screen or nothing was asked.
  bool TakePointer(int32_t *x, int32_t *y);

  // The new image when the cursor changed since the last call (the first
  // call always has one); null otherwise, or when the display gave none.
  const CursorImage *TakeChangedImage();

 private:
  xcb_connection_t *connection_ = nullptr;
  uint8_t first_event_ = 0;
  bool changed_ = true;
  uint32_t serial_ = 0;
  bool asked_ = false;
  xcb_query_pointer_cookie_t pointer_{};
  CursorImage image_;
};

// The cursor's texture, drawn over a window's picture. Graphics thread only.
class CursorSprite {
 public:
  ~CursorSprite();
  void Upload(const CursorImage &image);
  // Draws the cursor with its point at (|x|, |y|) of a picture of
  // |width|x|height|, cut to the picture.
  void Draw(int32_t x, int32_t y, uint32_t width, uint32_t height) const;

 private:
  gs_texture_t *texture_ = nullptr;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  int32_t hot_x_ = 0;
  int32_t hot_y_ = 0;
};

}  // namespace orvelle_sources

#endif  // OBS_PLUGINS_WINDOW_CURSOR_H_

#ifndef UI_BASE_CURSOR_CURSOR_H_
#define UI_BASE_CURSOR_CURSOR_H_

#include "ui/gfx/native_widget_types.h"

namespace ui {

// Cursor ids, numbered as the system cursors the views were written for.
enum CursorType {
  kCursorNull = 0,
  kCursorPointer = 32512,
  kCursorIBeam = 32513,
  kCursorWait = 32514,
  kCursorCross = 32515,
  kCursorNorthWestSouthEastResize = 32642,
  kCursorNorthEastSouthWestResize = 32643,
  kCursorEastWestResize = 32644,
  kCursorNorthSouthResize = 32645,
  kCursorMove = 32646,
  kCursorNoDrop = 32648,
  kCursorHand = 32649,
  kCursorProgress = 32650,
  kCursorHelp = 32651,
};

// The CSS cursor name GDK knows the cursor by ("default", "text",
// "pointer", ...); null for kCursorNull and unknown ids.
const char* GetCursorName(gfx::NativeCursor cursor);

}  // namespace ui

#endif  // UI_BASE_CURSOR_CURSOR_H_

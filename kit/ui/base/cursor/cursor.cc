/*
 * Maps cursor ids to cursor names with a single switch. The names are string literals, so callers
 * must not free them.
 */
#include "ui/base/cursor/cursor.h"

namespace ui {

const char* GetCursorName(gfx::NativeCursor cursor) {
  switch (cursor) {
    case kCursorPointer: return "default";
    case kCursorIBeam: return "text";
    case kCursorWait: return "wait";
    case kCursorCross: return "crosshair";
    case kCursorNorthWestSouthEastResize: return "nwse-resize";
    case kCursorNorthEastSouthWestResize: return "nesw-resize";
    case kCursorEastWestResize: return "ew-resize";
    case kCursorNorthSouthResize: return "ns-resize";
    case kCursorMove: return "move";
    case kCursorNoDrop: return "no-drop";
    case kCursorHand: return "pointer";
    case kCursorProgress: return "progress";
    case kCursorHelp: return "help";
    // kCursorNull lands here as well, so a null result does not tell it from an unknown id.
    default: return nullptr;
  }
}

}  // namespace ui

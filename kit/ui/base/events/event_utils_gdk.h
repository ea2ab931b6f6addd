#ifndef UI_BASE_EVENTS_EVENT_UTILS_GDK_H_
#define UI_BASE_EVENTS_EVENT_UTILS_GDK_H_

#include <memory>

#include "ui/base/events/event.h"

typedef struct _GdkEventButton GdkEventButton;
typedef struct _GdkEventCrossing GdkEventCrossing;
typedef struct _GdkEventKey GdkEventKey;
typedef struct _GdkEventMotion GdkEventMotion;
typedef struct _GdkEventScroll GdkEventScroll;

namespace ui {

// EF_* flags of a GDK modifier and button state.
int EventFlagsFromGdkState(unsigned state);
// EF_*_MOUSE_BUTTON of a GDK button number (1 left, 2 middle, 3 right).
int EventFlagFromGdkButton(unsigned button);

// Events in the coordinates of the GDK window they arrived in. Presses
// carry click count 1; the caller counts repeats (ClickCounter). Flags
// hold the button of a press or release, as the kit's events do.
MouseEvent MouseEventFromGdkButton(const GdkEventButton* event);
MouseEvent MouseEventFromGdkMotion(const GdkEventMotion* event);
MouseEvent MouseEventFromGdkCrossing(const GdkEventCrossing* event);
// Null for smooth-scroll deltas too small to count.
std::unique_ptr<MouseWheelEvent> MouseWheelEventFromGdkScroll(const GdkEventScroll* event);
KeyEvent KeyEventFromGdkKey(const GdkEventKey* event);

// The settings GTK uses for double clicks.
int GetDoubleClickTimeMs();
int GetDoubleClickDistance();

}  // namespace ui

#endif  // UI_BASE_EVENTS_EVENT_UTILS_GDK_H_

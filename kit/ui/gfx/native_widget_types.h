#ifndef UI_GFX_NATIVE_WIDGET_TYPES_H_
#define UI_GFX_NATIVE_WIDGET_TYPES_H_

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace gfx {

// The platform's window types: GTK widgets and toplevels.
typedef GtkWidget* NativeView;
typedef GtkWindow* NativeWindow;

// A cursor is named by its kit cursor id (ui::CursorType); the window
// turns the id into a GdkCursor.
typedef int NativeCursor;
constexpr NativeCursor kNullCursor = 0;

}  // namespace gfx

#endif  // UI_GFX_NATIVE_WIDGET_TYPES_H_

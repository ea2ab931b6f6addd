// The X server's resource database, read without GTK: the display scale is
// first needed while the main library loads, before GTK opens the display.
#ifndef UI_GFX_X11_RESOURCES_H_
#define UI_GFX_X11_RESOURCES_H_

namespace gfx {

// The "Xft.dpi" value of a RESOURCE_MANAGER text ("Xft.dpi:\t144\n..."), or
// 0 when it has none or it is not a positive number.
double ParseXftDpi(const char* resources);

// "Xft.dpi" of the display that $DISPLAY names, or 0 without one.
double ReadXftDpiFromXResources();

}  // namespace gfx

#endif  // UI_GFX_X11_RESOURCES_H_

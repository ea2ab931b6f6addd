#ifndef UI_GFX_PANGO_UTIL_H_
#define UI_GFX_PANGO_UTIL_H_

#include <string>

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;
typedef struct _cairo cairo_t;

namespace gfx {

class FontList;

// The calling thread's measuring context (Pango font maps are per thread),
// at 96 DPI so that pixel sizes are exact.
PangoContext* GetThreadPangoContext();

// UTF-16 to UTF-8 and back; invalid sequences become U+FFFD.
std::string UTF16ToUTF8ForPango(const std::u16string& text);
std::u16string UTF8ToUTF16ForPango(const std::string& text);

// Sets text, font, alignment, wrapping and ellipsis from the Canvas text
// flags. |width| and |height| are in DIP; 0 means unbounded.
void SetUpPangoLayout(PangoLayout* layout, const std::u16string& text,
                      const FontList& font_list, int width, int height,
                      int flags);

// A layout made from the calling thread's context, for measuring.
PangoLayout* CreateMeasuringLayout();

}  // namespace gfx

#endif  // UI_GFX_PANGO_UTIL_H_

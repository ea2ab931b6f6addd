// Draws an inline object that stands on a placeholder of a text layout
// (a Pango shape attribute whose data is the object), called by Pango while
// a layout is shown.
#pragma once

#include <pango/pangocairo.h>

void RenderInlineShape(cairo_t* cr, PangoAttrShape* attr, gboolean do_path, gpointer data);

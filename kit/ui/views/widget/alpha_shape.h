#ifndef UI_VIEWS_WIDGET_ALPHA_SHAPE_H_
#define UI_VIEWS_WIDGET_ALPHA_SHAPE_H_

typedef struct _cairo_region cairo_region_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _GdkWindow GdkWindow;

namespace views {

// Pixels whose alpha is below this are left out of the shape of a window
// that takes no events: half covered and fainter pixels would show as dark
// specks where nothing blends them with what lies beneath.
constexpr int kShapeAlphaThreshold = 128;
// A window that takes events keeps every pixel that is not fully
// transparent, since the shape bounds its input too: a nearly transparent
// paint is how a view asks for the mouse over what shows through it.
constexpr int kInputShapeAlphaThreshold = 1;

// The pixels of |image| (an ARGB32 image surface) whose alpha reaches
// |threshold|, in the image's own pixel coordinates. The caller owns it.
cairo_region_t* CreateRegionFromAlpha(cairo_surface_t* image, int threshold);

// Sets |window|'s X bounding shape to |region|, or removes the shape when
// it is null. Set on the X window alone: GDK would clip its own drawing to
// a shape it knew of, and the window could never paint where the shape is
// to grow.
void SetBoundingShape(GdkWindow* window, const cairo_region_t* region);

}  // namespace views

#endif  // UI_VIEWS_WIDGET_ALPHA_SHAPE_H_

// What the native lucky gift windows (the lucky gift window and the award
// notice) share: frameless windows modal to the main window, painted with a
// stretched background picture whose aspect ratio they keep, and dragged by
// their header picture. UI thread.
#pragma once

#include <initializer_list>

#include "ui/gfx/skia/SkColor.h"
#include "ui/gfx/size.h"
#include "ui/gfx/image/image_skia.h"

class OrvelleWidgetDelegate;

namespace gfx {
class Canvas;
class Point;
}  // namespace gfx

namespace views {
class View;
class Widget;
}  // namespace views

// The resource image |id|; empty when the table has none.
gfx::ImageSkia LuckyGiftNamedImage(int id);

// The preferred size of a window that keeps |background|'s aspect ratio
// around |content| (its height for the image's width); |fallback| without
// either.
gfx::Size AspectKeepingSize(const gfx::ImageSkia& background, views::View* content, const gfx::Size& fallback);

// Fills |view| with |colour|, then draws |background| stretched over it.
void PaintLuckyGiftBackground(gfx::Canvas* canvas, const views::View* view, SkColor colour,
                              const gfx::ImageSkia& background);

// The frame's hit test of |window_view| at |point| (widget coordinates): the
// caption within its width above the bottom of |header|, but on a visible
// one of |buttons|; a client point elsewhere; nowhere before |header| is made.
int LuckyGiftHeaderHitTest(views::View* window_view, views::View* header, const gfx::Point& point,
                           std::initializer_list<views::View*> buttons);

// Shows |view| in a new frameless window modal to |owner| (none: on its own),
// centred on it.
void ShowLuckyGiftModalWindow(views::Widget* owner, OrvelleWidgetDelegate* view);

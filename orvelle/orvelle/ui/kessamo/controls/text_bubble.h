// A bubble with one line of grey text pointing at a view: quick notices
// that need no title. UI thread only.
#pragma once

#include "base/strings/string16.h"
#include "ui/views/bubble/bubble_border.h"

class OrvelleBubbleView;

namespace views {
class View;
}

// Shows the bubble at once and returns it; it lives in its own widget and
// closes on Escape or when it loses activation.
OrvelleBubbleView* ShowTextBubble(views::View* anchor, views::BubbleBorder::Arrow arrow,
                                  const base::string16& text);

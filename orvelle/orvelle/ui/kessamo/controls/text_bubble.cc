/*
 * Makes a text bubble on the anchor, styles it, then puts it in a widget and shows it.
 */
#include "orvelle/orvelle/ui/kessamo/controls/text_bubble.h"

#include "orvelle/orvelle/ui/controls/orvelle_bubble_view.h"
#include "orvelle/orvelle/ui/controls/ui_base.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr SkColor kTextBubbleColor = 0xFF8D9AA4;

}  // namespace

OrvelleBubbleView* ShowTextBubble(views::View* anchor, views::BubbleBorder::Arrow arrow,
                                  const base::string16& text) {
  auto* bubble = new OrvelleBubbleView(anchor, arrow, text);
  bubble->SetTextColor(kTextBubbleColor);
  bubble->SetFont(kFontPrimary);
  // The widget owns the bubble from here on, so the returned pointer is good only until that
  // widget closes.
  views::BubbleDelegateView::CreateBubble(bubble)->Show();
  return bubble;
}

/*
 * Places children by hand along one axis, in a pass that Layout sends to one of two methods
 * depending on average_. The average pass divides the contents length and asks GetsExtraPixel,
 * child by child, who gets a leftover pixel; the plain pass uses the children's own sizes.
 * GetPreferredSize ignores the mode and adds up what the children prefer, so an averaged host asks
 * for the same size as a plain one.
 */
#include "orvelle/orvelle/ui/controls/average_layout.h"

#include <algorithm>

#include "base/logging.h"
#include "ui/views/view.h"

AverageLayout::AverageLayout(int orientation, bool average, int spacing)
    : orientation_(orientation), average_(average), spacing_(spacing) {}

AverageLayout::~AverageLayout() = default;

// static
bool AverageLayout::GetsExtraPixel(int index, int count, int remainder) {
  if (count <= 1 || remainder <= 0)
    return false;
  int half = count / 2;
  int k = remainder / 2;
  bool count_odd = count % 2 == 1;
  bool remainder_odd = remainder % 2 == 1;
  // Equal parity lets the run sit exactly in the middle. With 6 children and remainder 4, half is
  // 3 and k is 2, so children 1 to 4 get a pixel and 0 and 5 do not.
  if (count_odd == remainder_odd) {
    // A centred run of |remainder| children.
    int first = half - k;
    int last = count_odd ? half + k : half + k - 1;
    return index >= first && index <= last;
  }
  // Both ends; an odd remainder among an even count gives the front one more.
  int front = count_odd ? k : k + 1;
  // With 4 children and remainder 3, k is 1 and front is 2, so children 0, 1 and 3 match.
  return index < front || index >= count - k;
}

void AverageLayout::Layout(views::View* host) {
  if (!host->has_children())
    return;
  if (average_)
    LayoutAverage(host);
  else
    LayoutPlain(host);
}

void AverageLayout::LayoutAverage(views::View* host) {
  gfx::Rect r = host->GetContentsBounds();
  bool horizontal = orientation_ == kHorizontal;
  int n = host->child_count();
  int length = horizontal ? r.width() : r.height();
  // Layout has already returned for a host without children, so n is not zero here.
  int share = length / n;
  // Named for the check below: the pixels left over after equal shares.
  int spacing = length % n;
  int debug_total_spacing = 0;
  int position = horizontal ? r.x() : r.y();
  for (int i = 0; i < n; ++i) {
    int extra = GetsExtraPixel(i, n, spacing) ? 1 : 0;
    debug_total_spacing += extra;
    int child_length = share + extra;
    if (horizontal)
      host->child_at(i)->SetBounds(position, r.y(), child_length, r.height());
    else
      host->child_at(i)->SetBounds(r.x(), position, r.width(), child_length);
    // The shares use up the whole length, so spacing pushes later children past the contents: 60
    // px, three children and spacing 4 end at 68.
    position += child_length + spacing_;
  }
  DCHECK(debug_total_spacing == spacing);
}

void AverageLayout::LayoutPlain(views::View* host) {
  gfx::Rect r = host->GetContentsBounds();
  int position = orientation_ == kHorizontal ? r.x() : r.y();
  for (int i = 0; i < host->child_count(); ++i) {
    views::View* child = host->child_at(i);
    if (orientation_ == kHorizontal) {
      int width = child->GetPreferredSize().width();
      child->SetBounds(position, r.y(), width, r.height());
      position += width + spacing_;
    } else {
      int height = child->GetHeightForWidth(r.width());
      child->SetBounds(r.x(), position, r.width(), height);
      position += height + spacing_;
    }
  }
}

gfx::Size AverageLayout::GetPreferredSize(views::View* host) {
  if (!host->has_children())
    return gfx::Size();
  gfx::Insets insets = host->GetInsets();
  int along = 0;
  int across = 0;
  if (orientation_ == kHorizontal) {
    for (int i = 0; i < host->child_count(); ++i) {
      gfx::Size size = host->child_at(i)->GetPreferredSize();
      along += size.width() + spacing_;
      across = std::max(across, size.height());
    }
    // A negative spacing_ could pull the sum below zero, hence the clamp.
    return gfx::Size(std::max(0, insets.width() + along), std::max(0, insets.height() + across));
  }
  // The widest child has to be known before the second loop, which asks for heights at that width.
  for (int i = 0; i < host->child_count(); ++i)
    across = std::max(across, host->child_at(i)->GetPreferredSize().width());
  for (int i = 0; i < host->child_count(); ++i)
    along += host->child_at(i)->GetHeightForWidth(across) + spacing_;
  return gfx::Size(std::max(0, insets.width() + across), std::max(0, insets.height() + along));
}

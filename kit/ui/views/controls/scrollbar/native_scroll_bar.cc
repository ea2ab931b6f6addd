/*
 * Fronts a wrapper view that draws the scroll bar and takes its input. Update keeps the range and
 * the clamped position here and passes them on, so values set before there is a wrapper are not
 * lost. ViewHierarchyChanged makes the wrapper once a widget is there; from then on keys, the
 * wheel and GetPosition go to it.
 */
#include "ui/views/controls/scrollbar/native_scroll_bar.h"

#include <algorithm>

#include "ui/base/events/event.h"
#include "ui/base/native_theme/native_theme.h"
#include "ui/views/controls/scrollbar/native_scroll_bar_wrapper.h"

namespace views {

const char NativeScrollBar::kViewClassName[] = "NativeScrollBar";

NativeScrollBar::NativeScrollBar(bool is_horiz) : ScrollBar(is_horiz) {}

NativeScrollBar::~NativeScrollBar() = default;

int NativeScrollBar::GetHorizontalScrollBarHeight(const ui::NativeTheme* theme) {
  return NativeScrollBarWrapper::GetHorizontalScrollBarHeight(theme);
}

int NativeScrollBar::GetVerticalScrollBarWidth(const ui::NativeTheme* theme) {
  return NativeScrollBarWrapper::GetVerticalScrollBarWidth(theme);
}

gfx::Size NativeScrollBar::GetPreferredSize() {
  // Only the thickness is asked for; the length along the bar is left to whoever lays it out.
  return IsHorizontal() ? gfx::Size(0, GetLayoutSize()) : gfx::Size(GetLayoutSize(), 0);
}

void NativeScrollBar::Layout() {
  if (native_wrapper_) {
    native_wrapper_->GetView()->SetBoundsRect(GetLocalBounds());
    native_wrapper_->GetView()->Layout();
  }
}

const char* NativeScrollBar::GetClassName() const {
  return kViewClassName;
}

bool NativeScrollBar::OnKeyPressed(const ui::KeyEvent& event) {
  return native_wrapper_ && native_wrapper_->GetView()->OnKeyPressed(event);
}

bool NativeScrollBar::OnMouseWheel(const ui::MouseWheelEvent& event) {
  return native_wrapper_ && native_wrapper_->GetView()->OnMouseWheel(event);
}

void NativeScrollBar::Update(int viewport_size, int content_size, int current_pos) {
  ScrollBar::Update(viewport_size, content_size, current_pos);
  viewport_size_ = viewport_size;
  content_size_ = content_size;
  // The wrapper gets this clamped value too, not current_pos; std::clamp needs a maximum of at
  // least 0.
  position_ = std::clamp(current_pos, 0, GetMaxPosition());
  if (native_wrapper_)
    native_wrapper_->Update(viewport_size, content_size, position_);
}

int NativeScrollBar::GetPosition() const {
  return native_wrapper_ ? native_wrapper_->GetPosition() : position_;
}

int NativeScrollBar::GetLayoutSize() const {
  const ui::NativeTheme* theme = GetNativeTheme();
  return IsHorizontal() ? GetHorizontalScrollBarHeight(theme) : GetVerticalScrollBarWidth(theme);
}

void NativeScrollBar::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // The added child may be an ancestor with this bar inside it, hence Contains. The
  // native_wrapper_ test keeps a later insertion from making a second wrapper.
  if (!details.is_add || native_wrapper_ || !GetWidget() ||
      !details.child->Contains(this))
    return;
  native_wrapper_ = NativeScrollBarWrapper::CreateWrapper(this);
  AddChildView(native_wrapper_->GetView());
  native_wrapper_->Update(viewport_size_, content_size_, position_);
  Layout();
}

}  // namespace views

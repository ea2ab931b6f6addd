/*
 * Wraps a text field, and optionally a side view, in a rounded border whose colour follows the
 * enabled, focus and hover state. The two parts are created or handed over early but become
 * children when this view is itself added to a parent; until then the destructor has to delete
 * them. Layout and GetPreferredSize use the same insets and spacing, so a change to one needs the
 * matching change in the other. Focus changes come from the window's focus manager, which this
 * view registers with once it can reach one and must leave before it is destroyed.
 */
#include "orvelle/orvelle/ui/controls/orvelle_textfield_view.h"

#include <algorithm>

#include "orvelle/orvelle/ui/image_util/round_shapes.h"
#include "ui/gfx/canvas.h"

namespace {

constexpr int kBorderRadius = 4;
// Between the text field and the side view.
constexpr int kSideSpacing = 5;
constexpr SkColor kPlaceholderColor = 0xFFAFBACA;
constexpr SkColor kDisabledPlaceholderColor = 0xFFCBCBCB;

}  // namespace

// Takes ownership of side_view. Without one the position is forced to kSideNone, whatever was
// passed.
OrvelleTextfieldView::OrvelleTextfieldView(views::View* side_view, int side_position,
                                           views::Textfield::StyleFlags style)
    : textfield_(new views::Textfield(style)),
      side_view_(side_view),
      style_(style),
      side_position_(side_view ? side_position : kSideNone) {
  // Keeps the hover state when the pointer moves from the border onto the text field or the side
  // view, which are separate views.
  set_notify_enter_exit_on_child(true);
  PrepareTextfield();
}

OrvelleTextfieldView::OrvelleTextfieldView(views::Textfield::StyleFlags style)
    : OrvelleTextfieldView(nullptr, kSideNone, style) {}

OrvelleTextfieldView::~OrvelleTextfieldView() {
  // The focus manager holds a raw pointer to this view, so it has to be dropped before the view
  // goes.
  UnregisterFocusListener();
  // Parts never added to the tree are still ours.
  if (textfield_->parent() != this)
    delete textfield_;
  if (side_view_ && side_view_->parent() != this)
    delete side_view_;
}

void OrvelleTextfieldView::SetController(views::TextfieldController* controller) {
  textfield_->SetController(controller);
}

void OrvelleTextfieldView::SetTextColor(SkColor color) {
  textfield_->SetTextColor(color);
}

void OrvelleTextfieldView::SetBackgroundColor(SkColor color) {
  textfield_->SetBackgroundColor(color);
}

void OrvelleTextfieldView::SetFont(const gfx::Font& font) {
  textfield_->SetFont(font);
}

void OrvelleTextfieldView::SetPlaceholderText(const base::string16& text) {
  textfield_->set_placeholder_text(text);
}

void OrvelleTextfieldView::SetPlaceholderColor(SkColor color) {
  textfield_->set_placeholder_text_color(color);
}

void OrvelleTextfieldView::SetBorderColors(SkColor normal, SkColor highlighted) {
  border_color_ = normal;
  highlighted_border_color_ = highlighted;
  SchedulePaint();
}

// The values are remembered even when the border is off, but they take effect, and ask the parent
// for a new layout, only while it is drawn.
void OrvelleTextfieldView::SetHorizontalInsets(int left, int right) {
  configured_inset_left_ = left;
  configured_inset_right_ = right;
  if (!draw_border_)
    return;
  inset_left_ = left;
  inset_right_ = right;
  PreferredSizeChanged();
}

// Takes ownership of the new field, which must be neither null nor the current one, because the
// current one is deleted first. What was set on the old field goes with it; the new one starts
// with the colours from PrepareTextfield.
void OrvelleTextfieldView::SetTextfield(views::Textfield* textfield) {
  // Out of the tree before the delete, so that the child list does not keep a dead pointer.
  if (textfield_->parent() == this)
    RemoveChildView(textfield_);
  delete textfield_;
  textfield_ = textfield;
  PrepareTextfield();
  AddChildViewAt(textfield_, 0);
  InvalidateLayout();
}

SkColor OrvelleTextfieldView::GetCurrentBorderColor() const {
  // Disabled wins over focus and hover. The alpha of 0x4C is about 30 percent, so the default
  // 0xFFEEEEEE is drawn as 0x4CEEEEEE.
  if (!enabled())
    return SkColorSetA(border_color_, 0x4C);
  if (textfield_->HasFocus() || hovered_)
    return highlighted_border_color_;
  return border_color_;
}

gfx::Size OrvelleTextfieldView::GetPreferredSize() {
  gfx::Size size = textfield_->GetPreferredSize();
  if (side_view_ && (side_position_ == kSideRight || side_position_ == kSideLeft)) {
    gfx::Size side = side_view_->GetPreferredSize();
    // A 100 x 20 field with a 16 x 24 side view gives 121 x 24, and with the default insets of 2
    // it becomes 125 x 28.
    size.set_width(size.width() + side.width() + kSideSpacing);
    size.set_height(std::max(size.height(), side.height()));
  }
  // Insets may be negative, so the sums are kept from going below zero.
  return gfx::Size(std::max(0, size.width() + inset_left_ + inset_right_),
                   std::max(0, size.height() + inset_top_ + inset_bottom_));
}

void OrvelleTextfieldView::Layout() {
  // Tries again here because no focus manager can be reached while the view is outside a window,
  // as when its parent is put into one later. Once registered, the call does nothing.
  RegisterFocusListener();
  gfx::Rect area = GetContentsBounds();
  area.Inset(inset_left_, inset_top_, inset_right_, inset_bottom_);
  if (side_view_ && (side_position_ == kSideRight || side_position_ == kSideLeft)) {
    gfx::Size side = side_view_->GetPreferredSize();
    int y = area.y() + (area.height() - side.height()) / 2;
    if (side_position_ == kSideRight) {
      // The side view keeps its preferred size and the field gets the rest. In a 200 wide view
      // with insets of 2 and a 16 wide side view, the side view starts at 182 and the field spans
      // 2 to 177, which leaves the gap of 5.
      side_view_->SetBounds(area.right() - side.width(), y, side.width(), side.height());
      textfield_->SetBounds(area.x(), area.y(),
                            std::max(0, area.width() - side.width() - kSideSpacing),
                            area.height());
    } else {
      side_view_->SetBounds(area.x(), y, side.width(), side.height());
      int x = area.x() + side.width() + kSideSpacing;
      textfield_->SetBounds(x, area.y(), std::max(0, area.right() - x), area.height());
    }
    return;
  }
  textfield_->SetBoundsRect(area);
}

void OrvelleTextfieldView::OnMouseEntered(const ui::MouseEvent& event) {
  hovered_ = true;
  SchedulePaint();
}

void OrvelleTextfieldView::OnMouseExited(const ui::MouseEvent& event) {
  hovered_ = false;
  SchedulePaint();
}

void OrvelleTextfieldView::OnDidChangeFocus(views::View* focused_before,
                                            views::View* focused_now) {
  // The listener hears of focus moves in the whole window; those not involving the field leave the
  // border as it is.
  if (focused_before == textfield_ || focused_now == textfield_)
    SchedulePaint();
}

void OrvelleTextfieldView::OnEnabledChanged() {
  textfield_->SetEnabled(enabled());
  if (side_view_)
    side_view_->SetEnabled(enabled());
  textfield_->set_placeholder_text_color(enabled() ? kPlaceholderColor
                                                   : kDisabledPlaceholderColor);
  SchedulePaint();
}

void OrvelleTextfieldView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // The same call arrives when an ancestor or one of the children is added or removed; the parts
  // are attached only when this view itself is.
  if (details.child != this)
    return;
  if (!details.is_add) {
    UnregisterFocusListener();
    return;
  }
  // The parent check makes this a one-time step: moving the view to another parent finds the parts
  // already attached.
  if (textfield_->parent() != this) {
    textfield_->RemoveBorder();
    AddChildView(textfield_);
  }
  if (side_view_ && side_view_->parent() != this)
    AddChildView(side_view_);
  RegisterFocusListener();
}

void OrvelleTextfieldView::OnPaintBackground(gfx::Canvas* canvas) {
  // The base background goes first so that it does not cover the border stroked below.
  views::View::OnPaintBackground(canvas);
  if (!draw_border_)
    return;
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(GetCurrentBorderColor());
  orvelle::StrokeRoundRect(canvas, 0, 0, width(), height(), kBorderRadius, paint);
}

void OrvelleTextfieldView::RegisterFocusListener() {
  // The stored pointer doubles as the registered flag, so repeated calls add the listener once.
  if (focus_manager_)
    return;
  focus_manager_ = GetFocusManager();
  if (focus_manager_)
    focus_manager_->AddFocusChangeListener(this);
}

void OrvelleTextfieldView::UnregisterFocusListener() {
  if (focus_manager_)
    focus_manager_->RemoveFocusChangeListener(this);
  // Cleared so that a later RegisterFocusListener can pick up a different manager.
  focus_manager_ = nullptr;
}

void OrvelleTextfieldView::PrepareTextfield() {
  textfield_->RemoveBorder();
  textfield_->SetBackgroundColor(SK_ColorWHITE);
  textfield_->set_placeholder_text_color(enabled() ? kPlaceholderColor
                                                   : kDisabledPlaceholderColor);
}

#include "orvelle/orvelle/ui/preview/kessamo_preview_view.h"

#include <algorithm>

#include "base/logging.h"
#include "orvelle/orvelle/ui/controls/orvelle_floating_view.h"
#include "orvelle/orvelle/ui/preview/kessamo_obs_main_preview_control.h"

namespace {

KessamoPreviewView* g_single_instance = nullptr;
int g_slot_request_count = 0;

}  // namespace

KessamoPreviewView::KessamoPreviewView() {
  DCHECK(!g_single_instance);
  g_single_instance = this;
}

KessamoPreviewView::~KessamoPreviewView() {
  for (Slot& slot : slots_) {
    // Once there is a holder the content is the holder's, and may be gone
    // with its floating window already.
    if (!slot.holder)
      delete slot.content;
  }
  if (g_single_instance == this)
    g_single_instance = nullptr;
}

// static
int KessamoPreviewView::RequestSlotContent(int index, views::View* view) {
  if (!g_single_instance) {
    delete view;
    return -1;
  }
  return g_single_instance->FillSlot(index, view);
}

// static
void KessamoPreviewView::ReleaseSlotContent(int index, int request_id, bool delete_content) {
  if (g_single_instance)
    g_single_instance->EmptySlot(index, request_id, delete_content);
}

int KessamoPreviewView::FillSlot(int index, views::View* view) {
  const int id = g_slot_request_count++;
  Slot& slot = slots_[index];
  if (slot.request_id != -1) {
    DCHECK(false) << "conflicting change request !";
    delete view;
    return -1;
  }
  slot.request_id = id;
  slot.content = view;
  if (slot.holder) {
    slot.holder->SetContentsView(view, true);
    LayoutSlot(index);
    slot.holder->SetVisible(true);
  }
  return id;
}

void KessamoPreviewView::EmptySlot(int index, int request_id, bool delete_content) {
  Slot& slot = slots_[index];
  if (request_id == -1 || request_id != slot.request_id) {
    DCHECK(false) << "conflicting change request !";
    return;
  }
  if (slot.holder) {
    slot.holder->SetVisible(false);
    slot.holder->SetContentsView(nullptr, delete_content);
  } else if (delete_content) {
    delete slot.content;
  }
  slot.content = nullptr;
  slot.request_id = -1;
}

void KessamoPreviewView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // Joining a window, alone or with whatever ancestor was added.
  if (details.is_add && details.child->Contains(this) && GetWidget() && !main_preview_)
    InitViews();
}

void KessamoPreviewView::InitViews() {
  main_preview_ = new KessamoOBSMainPreviewControl;
  AddChildView(main_preview_);
  for (int index = 0; index < kSlotCount; ++index) {
    Slot& slot = slots_[index];
    // See-through over the preview: blended by a compositor, else cut to
    // what the content paints.
    slot.holder = new OrvelleFloatingView(nullptr, slot.content, true, true);
    // An empty slot shows nothing over the preview.
    slot.holder->SetVisible(slot.content != nullptr);
    AddChildView(slot.holder);
  }
  Layout();
}

void KessamoPreviewView::Layout() {
  if (!main_preview_)
    return;
  main_preview_->SetBoundsRect(GetLocalBounds());
  for (int index = 0; index < kSlotCount; ++index)
    LayoutSlot(index);
}

// A slot takes its content's preferred size, not the whole preview, so its
// window covers no more than the content shows: slot 0 centred along the
// top edge, slot 1 along the bottom edge.
void KessamoPreviewView::LayoutSlot(int index) {
  Slot& slot = slots_[index];
  if (!slot.holder)
    return;
  gfx::Size size = slot.content ? slot.content->GetPreferredSize() : gfx::Size();
  size.SetToMin(this->size());
  const int x = (width() - size.width()) / 2;
  const int y = index == 0 ? 0 : height() - size.height();
  slot.holder->SetBounds(x, y, size.width(), size.height());
}

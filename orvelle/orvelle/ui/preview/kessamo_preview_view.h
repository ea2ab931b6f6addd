// The main window's one preview area: the main preview control, and two
// slots whose contents float above the native preview window (the battle
// score bar, for example), handed out by request id. UI thread only.
#ifndef ORVELLE_ORVELLE_UI_PREVIEW_KESSAMO_PREVIEW_VIEW_H_
#define ORVELLE_ORVELLE_UI_PREVIEW_KESSAMO_PREVIEW_VIEW_H_

#include "ui/views/view.h"

class KessamoOBSMainPreviewControl;
class OrvelleFloatingView;

class KessamoPreviewView : public views::View {
 public:
  static constexpr int kSlotCount = 2;

  KessamoPreviewView();
  ~KessamoPreviewView() override;
  KessamoPreviewView(const KessamoPreviewView&) = delete;
  KessamoPreviewView& operator=(const KessamoPreviewView&) = delete;

  // Puts |view| (owned from then on) into slot |index| (0 or 1): the
  // request id, or -1 when there is no preview area or the slot is taken
  // (then |view| is deleted).
  static int RequestSlotContent(int index, views::View* view);
  // Empties slot |index| when |request_id| is the one that filled it.
  static void ReleaseSlotContent(int index, int request_id, bool delete_content);

  KessamoOBSMainPreviewControl* main_preview() { return main_preview_; }
  OrvelleFloatingView* slot_holder(int index) { return slots_[index].holder; }

  // views::View:
  void Layout() override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

 private:
  struct Slot {
    OrvelleFloatingView* holder = nullptr;
    views::View* content = nullptr;
    int request_id = -1;
  };

  void InitViews();
  int FillSlot(int index, views::View* view);
  void EmptySlot(int index, int request_id, bool delete_content);
  void LayoutSlot(int index);

  KessamoOBSMainPreviewControl* main_preview_ = nullptr;
  Slot slots_[kSlotCount];
};

#endif  // ORVELLE_ORVELLE_UI_PREVIEW_KESSAMO_PREVIEW_VIEW_H_

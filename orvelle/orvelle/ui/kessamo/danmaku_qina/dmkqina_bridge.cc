/*
 * Passes calls on to one overlay view that may be absent at a given moment. CreateFrameView()
 * makes the view, watches its widget and attaches it as a room listener; Forget() detaches it and
 * drops the pointer, either when the widget is being destroyed or when the holder itself goes. The
 * remaining calls test the pointer first, and those meant for the split view test that too. A
 * value set while there is no window is not kept here for the next one.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/dmkqina_bridge.h"

#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_split_view.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmakuqina_frame_view.h"
#include "ui/views/widget/widget.h"

namespace {

// Not owned: the constructor sets it and the destructor clears it, so it is null before the first
// holder and after the last.
DmkqinaBridge* g_current = nullptr;

}  // namespace

// static
DmkqinaBridge* DmkqinaBridge::Current() {
  return g_current;
}

DmkqinaBridge::DmkqinaBridge(PrefService* prefs, ImageFetcher* fetcher, int64_t signed_in_uid, RoomId room_id,
                             Listening listening, Coverable coverable)
    : prefs_(prefs),
      fetcher_(fetcher),
      signed_in_uid_(signed_in_uid),
      room_id_(std::move(room_id)),
      listening_(std::move(listening)),
      coverable_(std::move(coverable)) {
  g_current = this;
  CreateFrameView();
}

DmkqinaBridge::~DmkqinaBridge() {
  // A holder made later has already put itself here; clearing without the test would lose that
  // one.
  if (g_current == this)
    g_current = nullptr;
  if (!frame_view_)
    return;
  // Fetched before Forget(), which nulls the view pointer the widget is reached through.
  views::Widget* widget = frame_view_->GetWidget();
  Forget();
  if (widget) {
    // Must come before CloseNow(): closing destroys the widget, and OnWidgetDestroying() would
    // otherwise be called on a holder that is halfway through its own destructor.
    widget->RemoveObserver(this);
    widget->CloseNow();
  }
}

void DmkqinaBridge::CreateFrameView() {
  frame_view_ = CreateDanmakuQinaFrameView(prefs_, fetcher_, signed_in_uid_, room_id_, coverable_);
  // Without this observer the holder would keep a dangling view pointer once the window is closed
  // by someone else.
  if (views::Widget* widget = frame_view_->GetWidget())
    widget->AddObserver(this);
  if (listening_.add)
    listening_.add(frame_view_);
}

// Safe to repeat: with the pointer already null nothing is detached twice. The view has to be
// alive still, since the listener list is handed its address.
void DmkqinaBridge::Forget() {
  if (frame_view_ && listening_.remove)
    listening_.remove(frame_view_);
  frame_view_ = nullptr;
}

// Runs while the widget is going down, so the view can still be detached from the room's notices
// before it is deleted.
void DmkqinaBridge::OnWidgetDestroying(views::Widget* widget) {
  widget->RemoveObserver(this);
  Forget();
}

void DmkqinaBridge::Show() {
  // A new window starts shown or hidden by the stored preference, so it is shown explicitly here.
  // ShowInactive() leaves the keyboard focus with the window that has it.
  if (!frame_view_) {
    CreateFrameView();
    if (frame_view_ && frame_view_->GetWidget())
      frame_view_->GetWidget()->ShowInactive();
    return;
  }
  if (views::Widget* widget = frame_view_->GetWidget())
    widget->ShowInactive();
}

void DmkqinaBridge::Hide() {
  if (frame_view_ && frame_view_->GetWidget())
    frame_view_->GetWidget()->Hide();
}

bool DmkqinaBridge::IsVisible() const {
  return frame_view_ && frame_view_->GetWidget() && frame_view_->GetWidget()->IsVisible();
}

void DmkqinaBridge::AddDanmaku(const DanmakuStampData& data) {
  if (frame_view_)
    frame_view_->AddDanmaku(data);
}

void DmkqinaBridge::RemovePreviewSamples() {
  if (frame_view_)
    frame_view_->RemovePreviewSamples();
}

void DmkqinaBridge::ClearTTSQueue() {
  if (frame_view_)
    frame_view_->ClearTTSQueue();
}

void DmkqinaBridge::SchedulePaint() {
  if (frame_view_)
    frame_view_->SchedulePaint();
}

void DmkqinaBridge::SetShowSysMsg(bool show) {
  if (frame_view_)
    frame_view_->SetShowSysMsg(show);
}

void DmkqinaBridge::SetFontSize(int size) {
  if (frame_view_)
    frame_view_->SetFontSize(size);
}

void DmkqinaBridge::SetTransparency(int alpha) {
  if (frame_view_)
    frame_view_->SetTransparency(alpha);
}

void DmkqinaBridge::SetTTSEnabled(bool enabled) {
  if (frame_view_ && frame_view_->split_view())
    frame_view_->split_view()->SetTTSEnabled(enabled);
}

void DmkqinaBridge::SetTTSSource(const base::string16& voice) {
  if (frame_view_ && frame_view_->split_view())
    frame_view_->split_view()->SetTTSSource(voice);
}

void DmkqinaBridge::SetTTSSpeed(int speed) {
  if (frame_view_ && frame_view_->split_view())
    frame_view_->split_view()->SetTTSSpeed(speed);
}

void DmkqinaBridge::SetTTSVolume(int volume) {
  if (frame_view_ && frame_view_->split_view())
    frame_view_->split_view()->SetTTSVolume(volume);
}

void DmkqinaBridge::SetGiftEffectsEnabled(bool enabled) {
  if (frame_view_ && frame_view_->split_view())
    frame_view_->split_view()->SetGiftEffectsEnabled(enabled);
}

void DmkqinaBridge::SetGiftFilter(bool enabled) {
  if (frame_view_ && frame_view_->split_view())
    frame_view_->split_view()->SetGiftFilter(enabled);
}

void DmkqinaBridge::SetShowGiftIcon(bool show) {
  if (frame_view_)
    frame_view_->SetShowGiftIcon(show);
}

void DmkqinaBridge::SetHardwareAcceleration(bool enabled) {
  if (frame_view_)
    frame_view_->SetHardwareAcceleration(enabled);
}

void DmkqinaBridge::SetQualityChecking(bool enabled) {
  if (frame_view_)
    frame_view_->SetQualityChecking(enabled);
}

void DmkqinaBridge::SetFluency(int level) {
  if (frame_view_)
    frame_view_->SetFluency(level);
}

void DmkqinaBridge::SetSuspending(bool enabled) {
  if (frame_view_ && frame_view_->split_view())
    frame_view_->split_view()->SetSuspending(enabled);
}

void DmkqinaBridge::SetSplittingGift(bool split, bool grow) {
  if (frame_view_ && frame_view_->split_view())
    frame_view_->split_view()->SetSplittingGift(split, grow, true);
}

void DmkqinaBridge::SetTheme(int theme, bool force) {
  // Only themes 0, 1 and 2 pass; 3 or -1 is ignored and the present theme stays. ApplyTheme()
  // called directly has no such check.
  if (theme >= 0 && theme <= 2)
    ApplyTheme(theme, force);
}

void DmkqinaBridge::ApplyTheme(int theme, bool force) {
  if (frame_view_)
    frame_view_->ApplyTheme(theme, force);
}

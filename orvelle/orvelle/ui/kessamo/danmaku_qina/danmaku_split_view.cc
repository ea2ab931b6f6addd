/*
 * Stacks a comment pane, a splitter and a gift pane, and routes feed items between them.
 * AddDanmaku hands an item to Speak, then applies the visibility, effect and filter rules and
 * picks a pane by split_. SetSplittingGift switches between one and two panes and resizes the
 * window; Layout then turns gift_height_ and the view's height into bounds. Dragging changes
 * gift_height_ and goes through the same Layout. The mouse handlers stop and restart panes through
 * Pause and Resume while suspending_ is on.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_split_view.h"

#include <algorithm>

#include "base/logging.h"
#include "base/prefs/pref_service.h"
#include "base/strings/utf_string_conversions.h"
#include "orvelle/common/orvelle_features.h"
#include "orvelle/orvelle/kessamo/danmaku_tts/danmaku_tts_service.h"
#include "orvelle/orvelle/text_to_speech/tts_helper.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_render_view.h"
#include "ui/base/cursor/cursor.h"
#include "ui/views/background.h"
#include "ui/views/border.h"
#include "ui/views/layout/fill_layout.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr char kCommentHeightPref[] = "danmakuqina.danmaku_view_height";
constexpr char kGiftHeightPref[] = "danmakuqina.gift_view_height";

bool SpeechFeatureEnabled() {
  const orvelle::OrvelleFeatures* features = orvelle::GetFeatures();
  return features && features->Enabled(orvelle::FEATURE_TTS_DANMAKU);
}

std::wstring Wide(const base::string16& text) {
  return base::UTF8ToWide(base::UTF16ToUTF8(text));
}

// The fill layout stretches the single child over the container, so Layout() sets container bounds
// and leaves the panes' own bounds alone.
views::View* MakeContainer() {
  auto* container = new views::View;
  container->SetLayoutManager(new views::FillLayout);
  return container;
}

}  // namespace

DanmakuSplitView::DanmakuSplitView(views::View* owner, views::View* bar, PrefService* prefs, ImageFetcher* fetcher)
    : owner_(owner), bar_(bar), prefs_(prefs) {
  // Created even with the feature off, because the voice, speed and volume setters call the
  // service after checking SpeechAvailable() alone.
  speech_service_ = DanmakuTTSService::Create();
  if (SpeechFeatureEnabled()) {
    if (!orvelle::GetLastInitTextToSpeechResult())
      orvelle::InitializeTTSEngine();
    if (SpeechAvailable()) {
      const bool started = speech_service_->Start();
      DCHECK(started) << "succeeded";
    }
  }
  if (prefs_) {
    comment_height_ = prefs_->GetInteger(kCommentHeightPref);
    gift_height_ = prefs_->GetInteger(kGiftHeightPref);
  }
  splitter_ = new views::View;
  splitter_->SetBounds(0, 0, 0, kSplitterHeight);
  comment_container_ = MakeContainer();
  comment_pane_ = new DanmakuRenderView(0, fetcher);
  comment_container_->AddChildView(comment_pane_);
  comment_container_->SetBounds(0, 0, 0, comment_height_);
  gift_container_ = MakeContainer();
  gift_pane_ = new DanmakuRenderView(1, fetcher);
  gift_container_->AddChildView(gift_pane_);
  gift_container_->SetBounds(0, 0, 0, gift_height_);
  gift_container_->SetVisible(false);
  AddChildView(comment_container_);
  AddChildView(splitter_);
  AddChildView(gift_container_);
}

// Stops the service under the same two conditions that started it, then saves the heights. With
// the view unsplit, gift_height_ still holds the height from the last split, so that is the value
// kept.
DanmakuSplitView::~DanmakuSplitView() {
  if (SpeechFeatureEnabled() && SpeechAvailable()) {
    const bool stopped = speech_service_->Stop();
    DCHECK(stopped) << "succeeded";
  }
  if (prefs_) {
    prefs_->SetInteger(kCommentHeightPref, comment_height_);
    prefs_->SetInteger(kGiftHeightPref, gift_height_);
  }
  speech_service_.reset();
}

bool DanmakuSplitView::SpeechAvailable() const {
  return orvelle::GetLastInitTextToSpeechResult();
}

// With the split on, the gift pane keeps its height and comments take the rest: at height 640 with
// gifts at 226, comments get 640 - 14 - 226 = 400. When that falls below 120 the gift pane gives
// way instead: at 300, comments are held at 120 and gifts shrink to 300 - 120 - 14 = 166.
void DanmakuSplitView::Layout() {
  const int h = height(), w = width();
  // Before the view has a size, returning here keeps the heights read from the preferences from
  // being clamped away.
  if (h <= 0)
    return;
  if (split_) {
    comment_height_ = std::max(h - kSplitterHeight - gift_height_, kMinPaneHeight);
    comment_container_->SetBounds(0, 0, w, comment_height_);
    splitter_->SetBounds(0, comment_container_->bounds().bottom(), w, kSplitterHeight);
    gift_height_ = std::max(h - comment_height_ - kSplitterHeight, kMinPaneHeight);
    gift_container_->SetBounds(0, splitter_->bounds().bottom(), w, gift_height_);
    return;
  }
  // gift_height_ is left alone here so that the next split can bring the pane back at its former
  // height.
  comment_height_ = std::max(h - kSplitterHeight, kMinPaneHeight);
  comment_container_->SetBounds(0, 0, w, comment_height_);
  splitter_->SetBounds(0, comment_container_->bounds().bottom(), w, kSplitterHeight);
  gift_container_->SetBounds(0, splitter_->bounds().bottom(), 0, 0);
}

gfx::Size DanmakuSplitView::GetPreferredSize() {
  return gfx::Size(width(), comment_container_->height() + kSplitterHeight +
                                (split_ ? gift_container_->height() : 0));
}

// Computes the window height before Layout() runs, since Layout() rewrites comment_height_. Insets
// and bar of 60, comments 400 and gifts 300 make 60 + 400 + 14 + 300 = 774. Unsplitting without
// shrink stays at 774 and comments fill 700; splitting again without grow asks for 60 + 700 + 14,
// the same 774.
void DanmakuSplitView::SetSplittingGift(bool split, bool grow, bool shrink) {
  split_ = split;
  gift_container_->SetVisible(split);
  const gfx::Insets insets = owner_->GetInsets();
  const int fixed = insets.height() + bar_->GetPreferredSize().height();
  int window_height = 0;
  if (split) {
    // A maximum height of 0 means no limit. Otherwise the gift pane absorbs the excess, down to
    // 120: a need of 774 against 700 cuts gifts from 300 to 226.
    const int max_height = owner_->GetMaximumSize().height();
    const int need = fixed + comment_height_ + kSplitterHeight + (grow ? gift_height_ : 0);
    if (max_height > 0 && need > max_height)
      gift_height_ = std::max(gift_height_ - (need - max_height), kMinPaneHeight);
    window_height = max_height > 0 ? std::min(need, max_height) : need;
  } else {
    window_height = fixed + comment_height_ + gift_height_ + kSplitterHeight - (shrink ? gift_height_ : 0);
  }
  window_height_ = window_height;
  if (views::Widget* widget = owner_->GetWidget()) {
    const gfx::Rect bounds = widget->GetWindowBoundsInScreen();
    widget->SetBounds(gfx::Rect(bounds.x(), bounds.y(), std::max(bounds.width(), 0), std::max(window_height, 0)));
  }
  // Needed even when there is no widget or its size did not change, because the containers must be
  // placed for the new mode.
  Layout();
  owner_->SchedulePaint();
}

void DanmakuSplitView::RedrawAllDanmaku(const OverlayRenderSettings& settings) {
  comment_pane_->RedrawAllDanmaku(settings);
  gift_pane_->RedrawAllDanmaku(settings);
}

void DanmakuSplitView::SetPaneColor(uint32_t argb) {
  pane_color_ = argb;
  for (views::View* view : {static_cast<views::View*>(comment_pane_), static_cast<views::View*>(gift_pane_), splitter_})
    view->set_background(views::Background::CreateSolidBackground(argb));
  SchedulePaint();
}

void DanmakuSplitView::SetSplitterColor(uint32_t argb) {
  splitter_color_ = argb;
  splitter_->set_border(views::Border::CreateSolidSidedBorder(1, 0, 1, 0, argb));
  splitter_->SchedulePaint();
}

void DanmakuSplitView::SetScrollingFps(int fps) {
  comment_pane_->SetScrollingFps(fps);
  gift_pane_->SetScrollingFps(fps);
}

void DanmakuSplitView::SetGiftEffectsEnabled(bool enabled) {
  gift_effects_ = enabled;
  if (!enabled)
    comment_pane_->RemoveAllGiftEffects();
}

// Turning this on pauses nothing until the next mouse event; turning it off resumes both panes at
// once, since the hover handlers then return early.
void DanmakuSplitView::SetSuspending(bool enabled) {
  if (enabled == suspending_)
    return;
  suspending_ = enabled;
  if (enabled)
    return;
  Resume(false);
  Resume(true);
}

void DanmakuSplitView::SetTTSEnabled(bool enabled) {
  if (!SpeechAvailable() || enabled == speech_)
    return;
  speech_ = enabled;
  if (!enabled)
    speech_service_->ClearQueue();
}

void DanmakuSplitView::SetTTSSource(const base::string16& voice) {
  if (!SpeechAvailable() || voice.empty())
    return;
  orvelle::TTSParams params;
  params.has_voice = true;
  params.voice = base::UTF16ToUTF8(voice);
  speech_service_->UpdateParams(params);
}

void DanmakuSplitView::SetTTSSpeed(int speed) {
  if (!SpeechAvailable())
    return;
  orvelle::TTSParams params;
  params.has_speed = true;
  params.speed = speed;
  speech_service_->UpdateParams(params);
}

void DanmakuSplitView::SetTTSVolume(int volume) {
  if (!SpeechAvailable())
    return;
  orvelle::TTSParams params;
  params.has_volume = true;
  params.volume = volume;
  speech_service_->UpdateParams(params);
}

void DanmakuSplitView::ClearTTSQueue() {
  if (SpeechAvailable() && speech_)
    speech_service_->ClearQueue();
}

// Reads comments, gifts, welcomes and guard purchases aloud; other kinds, such as combo progress
// (6) and combo end (7), leave through the default case without a message.
void DanmakuSplitView::Speak(const DanmakuStampData& item) {
  if (!SpeechFeatureEnabled() || !SpeechAvailable() || !speech_)
    return;
  std::unique_ptr<DanmakuTTSMessage> message;
  switch (item.type) {
    case 0:
      message = std::make_unique<CommentTTSMessage>(Wide(item.user_name), Wide(item.text));
      break;
    case 2:
      message = std::make_unique<GiftTTSMessage>(item.is_gold == 1, Wide(item.user_name), Wide(item.gift_name),
                                                 item.count, item.value);
      break;
    // The rank passed first is 4, 3 or 2 for a type 4 guard of level 1, 2 or 3, and 1 or 0 for a
    // type 3 member.
    case 3:
    case 4:
      // Guards (level 1 highest) outrank yearly members, who outrank members.
      message = std::make_unique<WelcomeTTSMessage>(
          item.type == 4 ? std::clamp(5 - item.guard_level, 2, 4) : (item.is_svip ? 1 : 0), Wide(item.user_name),
          Wide(item.title));
      break;
    case 5:
      message = std::make_unique<GuardTTSMessage>(Wide(item.user_name), Wide(item.title), item.count);
      break;
    default:
      return;
  }
  speech_service_->AddMessage(std::move(message));
}

// Speech comes before the visibility test, so a hidden window still reads items aloud though it
// neither lists them nor plays their effects. The effect is added before the filters, because a
// gold gift outside a combo returns right after it.
void DanmakuSplitView::AddDanmaku(DanmakuStampData item) {
  Speak(item);
  views::Widget* widget = owner_->GetWidget();
  if (!ignore_visibility_ && (!widget || !widget->IsVisible()))
    return;
  const bool gold = item.is_gold == 1;
  if (gift_effects_ && ((item.type == 2 && gold) || item.type == 5))
    comment_pane_->AddGiftEffect(item);
  if (item.type == 2) {
    // A paid gift outside a combo is shown by its effect, and its combo end
    // lists the total; with the effects off it is listed so it is not lost.
    if (gold && !item.has_combo && gift_effects_)
      return;
    if (!gold && gift_filter_)
      return;
  }
  if (split_) {
    if ((item.type == 2 && !item.has_combo) || item.type == 5 || item.type == 7) {
      // This mark makes DanmakuStamp lay the item out in its gift pane form; item is a copy, so
      // the caller's data is untouched.
      item.is_in_gift_view = true;
      gift_pane_->AddDanmaku(item);
      return;
    }
  } else if (item.type == 7) {
    return;
  }
  comment_pane_->AddDanmaku(item);
}

void DanmakuSplitView::RemovePreviewSamples() {
  comment_pane_->RemoveSamples();
  gift_pane_->RemoveSamples();
}

// The flag absorbs repeated calls: OnMouseMoved calls this on each move over a pane, yet
// SuspendScrolling() runs once per pause.
void DanmakuSplitView::Pause(bool gift) {
  bool& paused = gift ? gift_paused_ : comment_paused_;
  if (paused)
    return;
  paused = true;
  (gift ? gift_pane_ : comment_pane_)->SuspendScrolling();
}

void DanmakuSplitView::Resume(bool gift) {
  bool& paused = gift ? gift_paused_ : comment_paused_;
  if (!paused)
    return;
  paused = false;
  (gift ? gift_pane_ : comment_pane_)->ResumeScrolling();
}

views::View* DanmakuSplitView::GetEventHandlerForRect(const gfx::Rect& rect) {
  // The bottom band goes to the usual lookup; the panes get nothing else.
  if (rect.y() >= height() - kPassThroughBand)
    return views::View::GetEventHandlerForRect(rect);
  return this;
}

gfx::NativeCursor DanmakuSplitView::GetCursor(const ui::MouseEvent& event) {
  if (split_ && splitter_->bounds().Contains(event.location()))
    return ui::kCursorNorthSouthResize;
  return views::View::GetCursor(event);
}

bool DanmakuSplitView::OnMousePressed(const ui::MouseEvent& event) {
  if (!split_ || !splitter_->bounds().Contains(event.location()))
    return false;
  drag_origin_y_ = event.y();
  drag_comment_height_ = comment_height_;
  drag_gift_height_ = gift_height_;
  return true;
}

// Measures dy from the press, not from the previous move, so clamping leaves no drift. With 400
// and 226 at the press, dy is held between 120 - 400 = -280 and 226 - 120 = 106. Layout() derives
// the comment height from the new gift_height_.
bool DanmakuSplitView::OnMouseDragged(const ui::MouseEvent& event) {
  if (!split_)
    return false;
  int dy = event.y() - drag_origin_y_;
  dy = std::max(dy, kMinPaneHeight - drag_comment_height_);
  dy = std::min(dy, drag_gift_height_ - kMinPaneHeight);
  gift_height_ = drag_gift_height_ - dy;
  Layout();
  owner_->SchedulePaint();
  return true;
}

void DanmakuSplitView::OnMouseEntered(const ui::MouseEvent& event) {
  if (suspending_ && !split_)
    Pause(false);
}

// Resumes the other pane before pausing the one under the mouse, so the two are not left paused
// together; over the splitter both run.
void DanmakuSplitView::OnMouseMoved(const ui::MouseEvent& event) {
  if (!suspending_ || !split_)
    return;
  if (event.y() < splitter_->y()) {
    Resume(true);
    Pause(false);
  } else if (event.y() >= splitter_->bounds().bottom()) {
    Resume(false);
    Pause(true);
  } else {
    Resume(false);
    Resume(true);
  }
}

void DanmakuSplitView::OnMouseExited(const ui::MouseEvent& event) {
  if (!suspending_)
    return;
  Resume(false);
  if (split_)
    Resume(true);
}

void DanmakuSplitView::OnMouseCaptureLost() {
  Resume(false);
  Resume(true);
}

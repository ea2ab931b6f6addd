// The overlay window's panes below its top bar: the comment pane and, when
// gifts are split off, the gift pane under a 14 px splitter the streamer
// can drag. Decides which pane an item goes to, pauses a pane while the
// mouse rests on it, reads items aloud, and keeps both pane heights in the
// preferences from one run to the next.
//
// UI thread only.
#pragma once

#include <memory>

#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp_data.h"
#include "ui/views/view.h"

class DanmakuRenderView;
class DanmakuTTSService;
class ImageFetcher;
class PrefService;

class DanmakuSplitView : public views::View {
 public:
  static constexpr int kSplitterHeight = 14;
  static constexpr int kMinPaneHeight = 120;
  // The bottom band whose mouse events go to the children (the window's
  // resize band lies there).
  static constexpr int kPassThroughBand = 13;

  // `owner` is the frame view (its widget is sized here), `bar` the view
  // above this one; `prefs` holds the heights and outlives this view.
  DanmakuSplitView(views::View* owner, views::View* bar, PrefService* prefs, ImageFetcher* fetcher);
  ~DanmakuSplitView() override;

  void AddDanmaku(DanmakuStampData item);
  void RemovePreviewSamples();
  void RedrawAllDanmaku(const OverlayRenderSettings& settings);
  void SetPaneColor(uint32_t argb);
  uint32_t GetPaneColor() const { return pane_color_; }
  void SetSplitterColor(uint32_t argb);
  uint32_t GetSplitterColor() const { return splitter_color_; }
  void SetSplittingGift(bool split, bool grow, bool shrink);
  bool IsSplittingGift() const { return split_; }
  void SetScrollingFps(int fps);
  void SetGiftEffectsEnabled(bool enabled);
  void SetGiftFilter(bool enabled) { gift_filter_ = enabled; }
  void SetSuspending(bool enabled);
  void SetTTSEnabled(bool enabled);
  void SetTTSSource(const base::string16& voice);
  void SetTTSSpeed(int speed);
  void SetTTSVolume(int volume);
  void ClearTTSQueue();
  bool tts_enabled() const { return speech_; }

  DanmakuRenderView* comment_pane() const { return comment_pane_; }
  DanmakuRenderView* gift_pane() const { return gift_pane_; }
  int comment_height() const { return comment_height_; }
  int gift_height() const { return gift_height_; }
  bool comment_paused() const { return comment_paused_; }
  bool gift_paused() const { return gift_paused_; }
  // The window height the last SetSplittingGift asked for.
  int window_height() const { return window_height_; }
  // Items are listed only while the owner's widget is visible; tests
  // without a widget turn that off.
  void set_ignore_visibility_for_testing(bool ignore) { ignore_visibility_ = ignore; }
  void SetPaneHeightsForTesting(int comment, int gift) {
    comment_height_ = comment;
    gift_height_ = gift;
  }

  // views::View:
  void Layout() override;
  gfx::Size GetPreferredSize() override;
  gfx::NativeCursor GetCursor(const ui::MouseEvent& event) override;
  bool OnMousePressed(const ui::MouseEvent& event) override;
  bool OnMouseDragged(const ui::MouseEvent& event) override;
  void OnMouseEntered(const ui::MouseEvent& event) override;
  void OnMouseMoved(const ui::MouseEvent& event) override;
  void OnMouseExited(const ui::MouseEvent& event) override;
  void OnMouseCaptureLost() override;
  views::View* GetEventHandlerForRect(const gfx::Rect& rect) override;

 private:
  bool SpeechAvailable() const;
  void Speak(const DanmakuStampData& item);
  void Pause(bool gift);
  void Resume(bool gift);

  views::View* owner_;
  views::View* bar_;
  PrefService* prefs_;
  views::View* comment_container_ = nullptr;
  views::View* gift_container_ = nullptr;
  views::View* splitter_ = nullptr;
  DanmakuRenderView* comment_pane_ = nullptr;
  DanmakuRenderView* gift_pane_ = nullptr;
  int comment_height_ = 400;
  int gift_height_ = 120;
  int drag_comment_height_ = 0;
  int drag_gift_height_ = 0;
  int drag_origin_y_ = 0;
  int window_height_ = 0;
  bool split_ = false;
  bool comment_paused_ = false;
  bool gift_paused_ = false;
  bool suspending_ = false;
  bool gift_filter_ = true;
  bool speech_ = false;
  bool gift_effects_ = true;
  bool ignore_visibility_ = false;
  uint32_t splitter_color_ = 0;
  uint32_t pane_color_ = 0;
  std::shared_ptr<DanmakuTTSService> speech_service_;
};

// The small translucent notice that flashes over the centre of the preview
// when a hotkey or a command changed something the streamer cannot see at
// once (going live, recording, muting, switching scenes). It shows for one
// second, fades out over another in ten steps and closes itself; it never
// takes the focus or the mouse. Each call makes a popup of its own, so
// notices in quick succession overlap and fade independently.
// UI thread only.
#pragma once

#include <memory>

#include "base/memory/weak_ptr.h"
#include "base/strings/string16.h"
#include "base/timer/timer.h"
#include "ui/gfx/font.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/rect.h"
#include "ui/views/widget/widget_delegate.h"

class HotkeyNotifyView : public views::WidgetDelegateView {
 public:
  enum NotifyType {
    kTextNotice = -1,
    kStreamingStarted = 0,
    kStreamingStopped = 1,
    kRecordingStarted = 2,
    kRecordingStopped = 3,
    kMicrophoneMuted = 4,
    kMicrophoneUnmuted = 5,
    kDesktopAudioMuted = 6,
    kDesktopAudioUnmuted = 7,
    kScene1 = 8,
    kScene2 = 9,
    kScene3 = 10,
    kSpeechQueueCleared = 11,
  };

  static constexpr unsigned char kInitialOpacity = 250;
  static constexpr unsigned char kOpacityStep = 25;
  static constexpr int kShowMs = 1000;
  static constexpr int kFadeStepMs = 100;

  // Shows the notice of |type| centred on |screen_rect| (the preview's
  // rectangle on the screen). A type outside the table shows an empty frame
  // that fades all the same.
  static HotkeyNotifyView* ShowNotify(int type, const gfx::Rect& screen_rect);
  // The same with the caller's text and image (may be empty); without a
  // font, the default font 10 px larger.
  static HotkeyNotifyView* ShowTextNotify(const base::string16& text, const gfx::Rect& screen_rect,
                                          const gfx::ImageSkia& image, const gfx::Font* font);

  ~HotkeyNotifyView() override;

  int notify_type() const { return notify_type_; }
  const base::string16& text() const { return text_; }
  const gfx::Font& font() const { return font_; }
  unsigned char opacity() const { return opacity_; }
  bool is_fading() const { return fade_timer_.IsRunning(); }

  // Runs one step of the fade as the timer would.
  void FadeStepForTesting() { OnFadeStep(); }

  // views::WidgetDelegate:
  bool CanActivate() const override;

 protected:
  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  HotkeyNotifyView(int type, const base::string16& text, const gfx::ImageSkia& image,
                   const gfx::Font& font, const gfx::Rect& screen_rect);

  void ShowWidget(const gfx::Rect& screen_rect);
  void MoveToCenterOf(const gfx::Rect& screen_rect);
  void OnDeltaFadeOut();
  void OnFadeStep();

  int notify_type_;
  gfx::ImageSkia image_;
  base::string16 text_;
  base::RepeatingTimer fade_timer_;
  unsigned char opacity_ = kInitialOpacity;
  gfx::Font font_;

  base::WeakPtrFactory<HotkeyNotifyView> weak_factory_{this};
};

// The holder through which the program shows, hides and configures the
// floating comment overlay. The application object owns it; it keeps the
// current overlay window's root view while that window lives and forgets
// it when the window is destroyed, so Show() then makes a new window.
// Every setter does nothing while no window exists.
//
// UI thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "base/strings/string16.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp_data.h"
#include "ui/gfx/rect.h"
#include "ui/views/widget/widget_observer.h"

class BroadcastServiceObserver;
class DanmakuQinaFrameView;
class ImageFetcher;
class PrefService;

class DmkqinaBridge : public views::WidgetObserver {
 public:
  // Where the window's room listener is attached and detached (the room
  // message service's observer list); either may be null.
  struct Listening {
    std::function<void(BroadcastServiceObserver*)> add;
    std::function<void(BroadcastServiceObserver*)> remove;
  };

  // The current room's id, asked whenever a notice arrives: the room's
  // information comes from the site after the overlay was made.
  using RoomId = std::function<int()>;

  // The part of the main window, in screen coordinates, that a new overlay
  // may lie over when the screen has no room beside the program's windows
  // (the preview).
  using Coverable = std::function<gfx::Rect()>;

  // Creates the overlay window at once, shown or hidden per "danmaku.show".
  // `prefs` (the user profile's) and `fetcher` outlive the holder.
  DmkqinaBridge(PrefService* prefs, ImageFetcher* fetcher, int64_t signed_in_uid, RoomId room_id, Listening listening,
                Coverable coverable = Coverable());
  ~DmkqinaBridge() override;
  DmkqinaBridge(const DmkqinaBridge&) = delete;
  DmkqinaBridge& operator=(const DmkqinaBridge&) = delete;

  // The application object's holder while it exists, for the views that
  // cannot reach the application object (the toolbar, the tray menu).
  static DmkqinaBridge* Current();

  void Show();
  void Hide();
  bool IsVisible() const;

  void AddDanmaku(const DanmakuStampData& data);
  // Takes the preview's samples off both panes.
  void RemovePreviewSamples();
  void ClearTTSQueue();
  void SchedulePaint();

  void SetShowSysMsg(bool show);
  void SetFontSize(int size);
  // `alpha` 0..255.
  void SetTransparency(int alpha);
  void SetTTSEnabled(bool enabled);
  void SetTTSSource(const base::string16& voice);
  void SetTTSSpeed(int speed);
  void SetTTSVolume(int volume);
  void SetGiftEffectsEnabled(bool enabled);
  void SetGiftFilter(bool enabled);
  void SetShowGiftIcon(bool show);
  void SetHardwareAcceleration(bool enabled);
  void SetQualityChecking(bool enabled);
  void SetFluency(int level);
  void SetSuspending(bool enabled);
  void SetSplittingGift(bool split, bool grow);
  void SetTheme(int theme, bool force);
  void ApplyTheme(int theme, bool force);

  DanmakuQinaFrameView* frame_view() const { return frame_view_; }

  // views::WidgetObserver:
  void OnWidgetDestroying(views::Widget* widget) override;

 private:
  void CreateFrameView();
  void Forget();

  PrefService* prefs_;
  ImageFetcher* fetcher_;
  const int64_t signed_in_uid_;
  RoomId room_id_;
  Listening listening_;
  Coverable coverable_;
  DanmakuQinaFrameView* frame_view_ = nullptr;
};

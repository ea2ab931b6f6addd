// The floating comment overlay window's root view: the window (kept above,
// no taskbar entry, translucent), its top bar with the settings, lock,
// top-most and close buttons, the overlay preferences, and the listener
// that turns room messages into overlay items for the panes below.
//
// Locking makes the window click-through: its X input shape is then the
// lock button alone, so every other click reaches the window beneath.
//
// UI thread only.
#pragma once

#include <functional>
#include <memory>

#include "base/memory/weak_ptr.h"
#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "orvelle/orvelle/kessamo/server_broadcast/broadcast_service_observer.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp_data.h"
#include "ui/gfx/point.h"
#include "ui/gfx/rect.h"
#include "ui/views/controls/button/button.h"
#include "ui/views/widget/widget_delegate.h"
#include "ui/views/widget/widget_observer.h"

class DanmakuQinaModalWatch;
class DanmakuQualityStrip;
class DanmakuSplitView;
class ImageFetcher;
class OrvelleImageButton;
class PrefService;

namespace views {
class ImageButton;
}

class DanmakuQinaFrameView : public views::WidgetDelegateView,
                             public BroadcastServiceObserver,
                             public views::WidgetObserver,
                             public views::ButtonListener,
                             public NotificationObserver {
 public:
  static constexpr int kTopResizeBand = 6;
  static constexpr int kBottomResizeBand = 14;
  static constexpr int kMinFontSize = 13;
  static constexpr int kMaxFontSize = 20;
  static constexpr int kWindowMargin = 20;

  // The frames per second of a fluency level, or 0 for an unknown level.
  static int FluencyFps(int level);

  // `prefs` is the user profile's; `fetcher` the gift images; the signed-in
  // streamer's id and the room tell own comments and own-room notices.
  DanmakuQinaFrameView(PrefService* prefs, ImageFetcher* fetcher, int64_t signed_in_uid,
                       std::function<int()> room_id);
  ~DanmakuQinaFrameView() override;

  void SetShowSysMsg(bool show) { show_sysmsg_ = show; }
  void SetFontSize(int size);
  void SetTransparency(int alpha);
  void SetShowGiftIcon(bool show);
  void SetHardwareAcceleration(bool enabled);
  void SetFluency(int level);
  void SetQualityChecking(bool enabled);
  void ApplyTheme(int theme, bool force);
  void ApplyPrefs();
  void AddDanmaku(const DanmakuStampData& data);
  void RemovePreviewSamples();
  void ClearTTSQueue();
  void SetLocked(bool locked);

  bool locked() const { return locked_; }
  bool top_most() const { return top_most_; }
  bool show_sysmsg() const { return show_sysmsg_; }
  const OverlayRenderSettings& settings() const { return settings_; }
  int redraw_count() const { return redraws_; }
  DanmakuSplitView* split_view() const { return split_view_; }
  views::View* top_bar() const { return top_bar_; }
  DanmakuQualityStrip* quality_strip() const { return quality_strip_; }
  views::ImageButton* lock_button() const;
  // The lock button's bounds in window coordinates: the input shape while locked.
  gfx::Rect LockButtonBoundsInWindow() const;

  // BroadcastServiceObserver:
  void NewDanmaku(const DanmakuData& danmaku) override;
  void NewNoticeDanmaku(const NoticeDanmakuData& notice) override;
  void OnPopularityChanged(int popularity) override;
  void OnRoomListeningStopped(const base::Value* value) override;
  void OnRoomConnectionChanged(bool joined) override;

  // views::WidgetDelegate:
  base::string16 GetWindowTitle() const override;
  bool CanResize() const override { return true; }
  views::NonClientFrameView* CreateNonClientFrameView(views::Widget* widget) override;

  // views::View:
  gfx::Size GetPreferredSize() override;
  gfx::Size GetMinimumSize() override;
  gfx::Size GetMaximumSize() override;
  void Layout() override;
  bool OnMousePressed(const ui::MouseEvent& event) override;
  bool OnMouseDragged(const ui::MouseEvent& event) override;
  void OnMouseReleased(const ui::MouseEvent& event) override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  const char* GetClassName() const override { return "DanmakuQinaFrameView"; }

  // views::ButtonListener:
  void ButtonPressed(views::Button* sender, const ui::Event& event) override;

  // views::WidgetObserver:
  void OnWidgetDestroying(views::Widget* widget) override;

  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

  // The hit test of the window's bare frame: the resize bands.
  int FrameHitTest(const gfx::Point& point) const;

 private:
  void InitViews();
  void Teardown();
  void RedrawPanes();
  void ApplyAlpha();
  void UpdateLockButton();
  void UpdateTopMostButton();
  void ApplyInputShape();
  // Kept above other windows when the streamer wants it, but never over a
  // modal window that blocks the main window.
  void ApplyAlwaysOnTop();
  void OnProgramBlocked(bool blocked);
  void StackAboveMainWindow();
  uint32_t WithAlpha(uint32_t argb) const;

  PrefService* prefs_;
  ImageFetcher* fetcher_;
  const int64_t signed_in_uid_;
  std::function<int()> room_id_;
  bool locked_ = false;
  bool top_most_ = true;
  bool show_sysmsg_ = true;
  bool quality_checking_ = true;
  OverlayRenderSettings settings_;
  views::View* top_bar_ = nullptr;
  OrvelleImageButton* settings_button_ = nullptr;
  OrvelleImageButton* lock_button_ = nullptr;
  OrvelleImageButton* top_most_button_ = nullptr;
  OrvelleImageButton* close_button_ = nullptr;
  DanmakuSplitView* split_view_ = nullptr;
  DanmakuQualityStrip* quality_strip_ = nullptr;
  NotificationRegistrar registrar_;
  std::unique_ptr<DanmakuQinaModalWatch> modal_watch_;
  gfx::Point drag_cursor_;
  gfx::Rect drag_window_;
  bool initialized_ = false;
  int redraws_ = 0;
  base::WeakPtrFactory<DanmakuQinaFrameView> restack_factory_{this};
};

// Creates the overlay window (hidden unless "danmaku.show" is on) where
// the streamer last left it, else at a first place that covers no window of
// the program (danmakuqina_window_place.h), and returns its root view.
// `coverable` gives the part of the main window it may lie over when the
// screen has no free room; it may be null.
DanmakuQinaFrameView* CreateDanmakuQinaFrameView(PrefService* prefs, ImageFetcher* fetcher, int64_t signed_in_uid,
                                                 std::function<int()> room_id,
                                                 const std::function<gfx::Rect()>& coverable);

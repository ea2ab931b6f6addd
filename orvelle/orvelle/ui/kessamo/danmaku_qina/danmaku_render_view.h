// The view of one overlay pane (id 0 the comments, id 1 the gifts). It owns
// the pane's draw thread, where new items are laid out and rasterised,
// and its scroll thread, which composes the pane; the view itself only
// paints the latest composed bitmap, in one blit.
//
// UI thread only; results of a destroyed view are dropped (they find
// their view through a registry by id).
#pragma once

#include <cairo.h>

#include <memory>

#include "base/memory/weak_ptr.h"
#include "base/notification/notification_observer.h"
#include "base/notification/notification_registrar.h"
#include "base/threading/thread.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp_data.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/surface_ref.h"
#include "ui/views/view.h"

class DanmakuScrollThread;
class ImageFetcher;

struct DrawThreadState;

class DanmakuRenderView : public views::View, public NotificationObserver {
 public:
  // 0 drawn, 1 a recoverable error, 2 failed.
  enum PaintResult { kPainted = 0, kRetry = 1, kFailed = 2 };

  DanmakuRenderView(int id, ImageFetcher* fetcher);
  ~DanmakuRenderView() override;

  // The view registered under `id`, or null.
  static DanmakuRenderView* FromId(int id);

  void AddDanmaku(const DanmakuStampData& data);
  void AddGiftEffect(const DanmakuStampData& data);
  void RedrawAllDanmaku(const OverlayRenderSettings& settings);
  void ForceRedrawAllDanmaku();
  void FallbackToSoftwareRender();
  void SuspendScrolling();
  void ResumeScrolling();
  void SetScrollingFps(int fps);
  void RemoveAllGiftEffects();
  // Takes the preview's samples off the board, those still being drawn
  // included.
  void RemoveSamples();

  // A composed frame from the scroll thread (UI thread).
  void OnRendered(SurfaceRef bitmap, bool hardware);

  bool threads_running() const;
  // How many items and gift effects reached this pane, running or not.
  int items_received() const { return items_received_; }
  int effects_received() const { return effects_received_; }
  const DanmakuStampData& last_item() const { return last_item_; }
  bool hardware() const { return hardware_; }
  const SurfaceRef& bitmap() const { return bitmap_; }
  DanmakuScrollThread* scroll_thread() const { return scroll_thread_.get(); }

  // views::View:
  void OnPaint(gfx::Canvas* canvas) override;
  void OnBoundsChanged(const gfx::Rect& previous_bounds) override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  const char* GetClassName() const override { return "DanmakuRenderView"; }

  // NotificationObserver:
  void Observe(int type, const NotificationSource& source, const NotificationDetails& details) override;

  // The painting paths, reachable for tests.
  PaintResult PaintHardware(gfx::Canvas* canvas);
  void PaintSoftware(gfx::Canvas* canvas);

 private:
  void StartThreads();
  void StopThreads();
  void EnsureHardwareSurface();
  float Scale() const;
  void PostToDrawThread(const base::Closure& task);
  // Redraws every item on the scroll thread, by way of the draw thread:
  // with new settings when given, else the draw thread's; `software`
  // turns hardware drawing off.
  void Redraw(const OverlayRenderSettings* settings, bool force, bool software);
  void PaintBitmap(cairo_t* cr, const SurfaceRef& source);

  const int id_;
  ImageFetcher* const fetcher_;
  int work_area_height_ = 0;
  bool hardware_ = false;
  OverlayRenderSettings settings_;
  NotificationRegistrar registrar_;
  scoped_refptr<DrawThreadState> draw_state_;
  std::unique_ptr<base::Thread> draw_thread_;
  std::unique_ptr<DanmakuScrollThread> scroll_thread_;
  SurfaceRef bitmap_;
  SurfaceRef surface_target_;
  int items_received_ = 0;
  int effects_received_ = 0;
  DanmakuStampData last_item_;
  base::WeakPtrFactory<DanmakuRenderView> weak_factory_{this};
};

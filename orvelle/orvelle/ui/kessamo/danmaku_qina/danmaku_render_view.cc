/*
 * Paints the danmaku overlay from frames prepared on two worker threads. An item is laid out on
 * the draw thread, handed to the scroll thread, and returns as part of a bitmap posted to the UI
 * thread, where OnRendered stores it and schedules a paint. Settings exist twice, in settings_ for
 * the UI thread and in DrawThreadState for the draw thread, and posted tasks carry changes across.
 * Hardware painting composes on a server-side target, is retried once after a recoverable error,
 * and otherwise gives way to software. The threads run while the view sits in a widget.
 */
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_render_view.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "base/bind.h"
#include "base/location.h"
#include "base/logging.h"
#include "base/notification/notification_service.h"
#include "base/thread_task_runner_handle.h"
#include "orvelle/orvelle/orvelle_notification_types.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/d2d_manager.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_scroll_thread.h"
#include "orvelle/orvelle/ui/kessamo/danmaku_qina/danmaku_stamp.h"
#include "ui/gfx/canvas.h"
#include "ui/gfx/display.h"
#include "ui/gfx/screen.h"
#include "ui/views/background.h"

namespace {

// No lock guards this map, which is why frames are posted to the UI thread before their view is
// looked up.
std::map<int, DanmakuRenderView*>& Registry() {
  static std::map<int, DanmakuRenderView*> registry;
  return registry;
}

// A frame from a scroll thread, on the UI thread.
void DeliverFrame(int id, SurfaceRef bitmap, bool hardware) {
  // The view may have gone while the frame was queued; the frame is then simply dropped.
  if (DanmakuRenderView* view = DanmakuRenderView::FromId(id))
    view->OnRendered(std::move(bitmap), hardware);
}

}  // namespace

// What the draw thread keeps of the view: the settings it prepares items
// with. Touched only on the draw thread.
struct DrawThreadState : public base::RefCountedThreadSafe<DrawThreadState> {
  OverlayRenderSettings settings;

 private:
  // With a private destructor the reference count alone can delete the state, so a queued task
  // keeps it alive.
  friend class base::RefCountedThreadSafe<DrawThreadState>;
  ~DrawThreadState() = default;
};

DanmakuRenderView::DanmakuRenderView(int id, ImageFetcher* fetcher) : id_(id), fetcher_(fetcher) {
  work_area_height_ = gfx::Screen::GetNativeScreen()->GetPrimaryDisplay().work_area().height();
  Registry()[id_] = this;
  registrar_.Add(this, orvelle::NOTIFICATION_DANMAKU_QINA_RENDER_ERROR, NotificationService::AllSources());
}

DanmakuRenderView::~DanmakuRenderView() {
  // Another view may have registered under the same id since; its entry must stay.
  if (Registry()[id_] == this)
    Registry()[id_] = nullptr;
  registrar_.RemoveAll();
  weak_factory_.InvalidateWeakPtrs();
  surface_target_.reset();
  bitmap_.reset();
  StopThreads();
}

// static
DanmakuRenderView* DanmakuRenderView::FromId(int id) {
  auto it = Registry().find(id);
  return it == Registry().end() ? nullptr : it->second;
}

float DanmakuRenderView::Scale() const {
  return gfx::Display::GetDeviceScaleFactor();
}

bool DanmakuRenderView::threads_running() const {
  return draw_thread_ && draw_thread_->IsRunning() && scroll_thread_ && scroll_thread_->IsRunning();
}

void DanmakuRenderView::StartThreads() {
  StopThreads();
  // Taken from the calling thread, so this must run on the UI thread for frames to arrive there.
  scoped_refptr<base::SingleThreadTaskRunner> ui = base::ThreadTaskRunnerHandle::Get();
  // Begins with default settings, which those passed to RedrawAllDanmaku replace on the draw
  // thread.
  draw_state_ = new DrawThreadState;
  draw_thread_ = std::make_unique<base::Thread>("Danmaku_Draw_Thread");
  scroll_thread_ = std::make_unique<DanmakuScrollThread>(
      id_, fetcher_, [ui](int id, SurfaceRef bitmap, bool hardware) {
        // Carries the id, not the view, so a late frame cannot reach a destroyed view. The bound
        // SurfaceRef holds the bitmap until delivery.
        ui->PostTask(FROM_HERE, base::Bind(&DeliverFrame, id, bitmap, hardware));
      });
  scroll_thread_->set_work_area_height(work_area_height_);
  const base::Thread::Options options(base::MessageLoop::TYPE_IO, 0);
  // If one of the two fails to start, both are torn down, so threads_running() is false and later
  // tasks are discarded.
  if (!draw_thread_->StartWithOptions(options) || !scroll_thread_->StartWithOptions(options))
    StopThreads();
}

void DanmakuRenderView::StopThreads() {
  // The draw thread first: its tasks hand items to the scroll thread.
  draw_thread_.reset();
  // Destroying draw_thread_ has joined it, so no task holding the raw scroll pointer can still run
  // when its target goes.
  scroll_thread_.reset();
}

// Silently discards the task unless both threads run. Callers rely on this: they bind
// scroll_thread_.get() without checking it for null.
void DanmakuRenderView::PostToDrawThread(const base::Closure& task) {
  if (threads_running())
    draw_thread_->task_runner()->PostTask(FROM_HERE, task);
}

void DanmakuRenderView::AddDanmaku(const DanmakuStampData& data) {
  // Counted and remembered even when no thread is there to show the item.
  ++items_received_;
  last_item_ = data;
  if (!threads_running())
    return;
  const float scale = Scale();
  scoped_refptr<DanmakuStamp> item =
      new DanmakuStamp(data, static_cast<int>(std::lround(width() * scale)), fetcher_);
  const int board_height = static_cast<int>(std::lround(height() * scale));
  DanmakuScrollThread* scroll = scroll_thread_.get();
  PostToDrawThread(base::Bind(
      [](scoped_refptr<DrawThreadState> state, DanmakuScrollThread* scroll, scoped_refptr<DanmakuStamp> item,
         int board_height) {
        // Read when the task runs, so an item uses the settings of every Redraw posted before it.
        const OverlayRenderSettings& s = state->settings;
        item->BuildLayouts(s.show_gift_icon);
        item->SetFontSize(s.font_size);
        // Behind a burst the item shows only after many others: the scroll
        // thread draws it once it comes near, and never if it is dropped.
        if (scroll->backlogged())
          item->DeferRender(s.opacity, s.theme, s.hardware);
        else
          item->Render(s.opacity, s.theme, s.hardware);
        scroll->AddDanmaku(item, board_height);
      },
      draw_state_, scroll, item, board_height));
}

void DanmakuRenderView::RemoveSamples() {
  // By way of the draw thread, so that samples it is still drawing have
  // reached the board first.
  DanmakuScrollThread* scroll = scroll_thread_.get();
  PostToDrawThread(base::Bind([](DanmakuScrollThread* scroll) { scroll->RemoveSamples(); }, scroll));
}

void DanmakuRenderView::AddGiftEffect(const DanmakuStampData& data) {
  ++effects_received_;
  // Effects skip the draw thread and go straight to the scroll thread, so they are not ordered
  // with items still being drawn.
  if (scroll_thread_ && scroll_thread_->IsRunning())
    scroll_thread_->AddGiftEffect(data, static_cast<int>(std::lround(width() * Scale())));
}

void DanmakuRenderView::Redraw(const OverlayRenderSettings* settings, bool force, bool software) {
  DanmakuScrollThread* scroll = scroll_thread_.get();
  const bool has_settings = settings != nullptr;
  // Copied because the caller's object need not live until the task runs.
  const OverlayRenderSettings copy = settings ? *settings : OverlayRenderSettings();
  PostToDrawThread(base::Bind(
      [](scoped_refptr<DrawThreadState> state, DanmakuScrollThread* scroll, bool has_settings,
         OverlayRenderSettings settings, bool force, bool software) {
        if (has_settings)
          state->settings = settings;
        // Applied after the settings, so a software request wins. Without new settings it changes
        // just this one field of what the draw thread already has.
        if (software)
          state->settings.hardware = false;
        scroll->RedrawAllDanmaku(state->settings, force);
      },
      draw_state_, scroll, has_settings, copy, force, software));
}

void DanmakuRenderView::RedrawAllDanmaku(const OverlayRenderSettings& settings) {
  settings_ = settings;
  Redraw(&settings, false, false);
}

void DanmakuRenderView::ForceRedrawAllDanmaku() {
  Redraw(nullptr, true, false);
}

void DanmakuRenderView::FallbackToSoftwareRender() {
  // Changes the UI thread's copy; the task posted below changes the draw thread's.
  settings_.hardware = false;
  Redraw(nullptr, false, true);
}

void DanmakuRenderView::SuspendScrolling() {
  if (scroll_thread_)
    scroll_thread_->SetSuspended(true);
}

void DanmakuRenderView::ResumeScrolling() {
  if (scroll_thread_)
    scroll_thread_->SetSuspended(false);
}

void DanmakuRenderView::SetScrollingFps(int fps) {
  if (scroll_thread_)
    scroll_thread_->SetScrollingFps(fps);
}

void DanmakuRenderView::RemoveAllGiftEffects() {
  if (scroll_thread_)
    scroll_thread_->RemoveAllGiftEffects();
}

void DanmakuRenderView::OnRendered(SurfaceRef bitmap, bool hardware) {
  // An empty bitmap keeps the previous frame on screen, but its hardware flag still counts.
  if (bitmap)
    bitmap_ = std::move(bitmap);
  hardware_ = hardware;
  // Software painting does not use the server-side target, so it is released.
  if (!hardware)
    surface_target_.reset();
  SchedulePaint();
}

void DanmakuRenderView::OnBoundsChanged(const gfx::Rect&) {
  if (scroll_thread_ && scroll_thread_->IsRunning())
    scroll_thread_->RefreshDanmakuBoard(static_cast<int>(std::lround(height() * Scale())));
}

void DanmakuRenderView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  // Reached for this view or any ancestor entering or leaving the tree.
  if (!details.child || !details.child->Contains(this))
    return;
  // GetWidget() is null while the view's ancestors are not yet in a window; the threads then wait
  // for a later call.
  if (details.is_add && GetWidget() && !threads_running())
    StartThreads();
  else if (!details.is_add)
    StopThreads();
}

void DanmakuRenderView::Observe(int, const NotificationSource&, const NotificationDetails&) {
  // The target belongs to the device that was lost; the next hardware paint makes a new one.
  surface_target_.reset();
  // Every view gets this notification, but just the one with id 0 passes it on to its scroll
  // thread.
  if (id_ == 0 && scroll_thread_ && scroll_thread_->IsRunning())
    scroll_thread_->NotifyGiftEffectDeviceLost();
}

void DanmakuRenderView::EnsureHardwareSurface() {
  const int pixel_width = static_cast<int>(std::lround(width() * Scale()));
  if (pixel_width <= 0)
    return;
  surface_target_ = D2DManager::GetInstance()->CreateSurfaceTarget(pixel_width, std::max(work_area_height_, 1));
}

void DanmakuRenderView::PaintBitmap(cairo_t* cr, const SurfaceRef& source) {
  const float scale = Scale();
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, width(), height());
  cairo_clip(cr);
  // The source is in device pixels and the canvas in view units: at scale 1.5, 450 pixels cover
  // 300 units. The clip is set before scaling, so it is measured in view units.
  cairo_scale(cr, 1.0 / scale, 1.0 / scale);
  cairo_set_source_surface(cr, source.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint(cr);
  cairo_restore(cr);
}

DanmakuRenderView::PaintResult DanmakuRenderView::PaintHardware(gfx::Canvas* canvas) {
  if (!surface_target_)
    EnsureHardwareSurface();
  // Without a target the view still draws its own background before the retry.
  if (!surface_target_) {
    views::View::OnPaint(canvas);
    return kRetry;
  }
  // Compose on the server-side target: the background, then the frame.
  cairo_t* target = cairo_create(surface_target_.get());
  // SOURCE replaces what the last paint left on this reused target. With OVER, a translucent
  // background would let old frames shine through.
  cairo_set_operator(target, CAIRO_OPERATOR_SOURCE);
  const SkColor color = background() ? background()->get_color() : 0xFF000000u;
  cairo_set_source_rgba(target, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                        (color & 0xFF) / 255.0, (color >> 24) / 255.0);
  cairo_paint(target);
  if (bitmap_) {
    cairo_set_operator(target, CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(target, bitmap_.get(), 0, 0);
    cairo_paint(target);
  }
  // Cairo keeps the first error in the context, so one check covers all the calls above, but it
  // has to come before the destroy.
  const bool drawn = cairo_status(target) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(target);
  cairo_surface_flush(surface_target_.get());

  D2DManager* manager = D2DManager::GetInstance();
  // Asked for after the flush, which completes the pending drawing on the target.
  const DeviceResult blit = manager->TakeBlitResult();
  if (blit == DeviceResult::kWrongResourceDomain)
    return kRetry;
  if (blit == DeviceResult::kDeviceRemoved || blit == DeviceResult::kDeviceReset) {
    // Recreates the device; if that fails, another attempt has nothing to draw on, so the caller
    // goes to software at once.
    if (!manager->HandleDeviceError(blit))
      return kFailed;
    // Observers run before this returns, Observe of this very view among them, so surface_target_
    // is empty afterwards and must not be used here.
    NotificationService::current()->Notify(orvelle::NOTIFICATION_DANMAKU_QINA_RENDER_ERROR,
                                           NotificationService::AllSources(), NotificationService::NoDetails());
    return kRetry;
  }
  // The window gets the frame after these checks, so a failed composition does not reach it.
  if (blit != DeviceResult::kOk || !drawn)
    return kFailed;
  // The one blit of the composed target to the window.
  PaintBitmap(canvas->cairo(), surface_target_);
  return kPainted;
}

void DanmakuRenderView::PaintSoftware(gfx::Canvas* canvas) {
  views::View::OnPaint(canvas);
  if (!bitmap_)
    return;
  PaintBitmap(canvas->cairo(), bitmap_);
}

void DanmakuRenderView::OnPaint(gfx::Canvas* canvas) {
  if (!hardware_) {
    PaintSoftware(canvas);
    return;
  }
  PaintResult result = PaintHardware(canvas);
  if (result == kPainted)
    return;
  if (result == kRetry) {
    LOG(WARNING) << "An error occurred when using hardware-rendering, retrying...";
    // Both may belong to the lost device. With the bitmap gone, the second attempt shows the
    // background alone, which is why success is followed by a forced redraw.
    surface_target_.reset();
    bitmap_.reset();
    // Tried just once more; any result but kPainted ends in software rendering.
    if (PaintHardware(canvas) == kPainted) {
      LOG(INFO) << "The error have been repaired.";
      ForceRedrawAllDanmaku();
      return;
    }
  }
  LOG(WARNING) << "Failed to hardware-rendering, fall back to software-rendering.";
  // Switched off here already, so that a paint before the redraw's first frame does not go through
  // the failing path again.
  hardware_ = false;
  FallbackToSoftwareRender();
}

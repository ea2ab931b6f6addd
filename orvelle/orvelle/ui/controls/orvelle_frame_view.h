// The frame of the program's windows: a title bar on top, the client view
// below it, optional 5-pixel resize borders, and the flash a blocked window
// shows. Where the window system would draw a shadow around the window
// (no compositor, or the native frame) the frame draws an opaque 1-pixel
// edge instead; over a compositor a custom-frame window gets a translucent
// shadow window behind it.
//
// OrvelleNonTitleBarFrameView is the same frame with an empty title bar;
// its caption hit test is answered by the window's own view.
// UI thread only.
#pragma once

#include <memory>

#include "base/memory/weak_ptr.h"
#include "base/strings/string16.h"
#include "base/timer/timer.h"
#include "ui/gfx/image/image_skia.h"
#include "ui/gfx/skia/SkColor.h"
#include "ui/views/window/non_client_view.h"

class FrameShadow;
class OrvelleFrameTitleBar;
class TitleBarDelegate;

class OrvelleFrameView : public views::NonClientFrameView {
 public:
  static const char kViewClassName[];
  // The width of the resize borders, and of the edge drawn in place of a
  // shadow.
  static constexpr int kResizeBorder = 5;
  static constexpr int kEdgeThickness = 1;
  static constexpr SkColor kEdgeColor = 0xFFD7D7D7;

  explicit OrvelleFrameView(int title_bar_flags);
  OrvelleFrameView(const gfx::ImageSkia& icon, const base::string16& title, int title_bar_flags);
  // Takes a title bar made by the caller (owned by the view tree).
  explicit OrvelleFrameView(OrvelleFrameTitleBar* title_bar);
  ~OrvelleFrameView() override;

  void SetBackgroundColor(SkColor color);
  void SetSizeCacheEnabled(bool enabled);
  // Replaces (and deletes) the title bar.
  void SetTitleBar(OrvelleFrameTitleBar* title_bar);
  void SetTitleBarDelegate(TitleBarDelegate* delegate);
  OrvelleFrameTitleBar* title_bar() const { return title_bar_; }

  // Draws attention: the title bar (and the shadow) blink nine times in
  // 100 ms steps, ending active.
  void FlashFrame();
  bool is_flashing() const { return flash_timer_.IsRunning(); }

  void set_caption_hit_test_enabled(bool enabled) { caption_hit_test_enabled_ = enabled; }
  bool caption_hit_test_enabled() const { return caption_hit_test_enabled_; }
  void set_resizable(bool resizable) { resizable_ = resizable; }
  bool resizable() const { return resizable_; }
  void set_shadow_wanted(bool wanted) { shadow_wanted_ = wanted; }
  // A window that paints its own outline inside transparent margins wants
  // no edge around them.
  void set_edge_wanted(bool wanted) { edge_wanted_ = wanted; }
  bool has_shadow_window() const { return shadow_ != nullptr; }
  bool IsShadowVisible() const;

  // views::View:
  gfx::Size GetMinimumSize() override;
  gfx::Size GetMaximumSize() override;
  void Layout() override;
  const char* GetClassName() const override;

  // views::NonClientFrameView:
  gfx::Rect GetBoundsForClientView() const override;
  gfx::Rect GetWindowBoundsForClientBounds(const gfx::Rect& client_bounds) const override;
  int NonClientHitTest(const gfx::Point& point) override;
  void GetWindowMask(const gfx::Size& size, gfx::Path* window_mask) override;
  void ResetWindowControls() override {}
  void UpdateWindowIcon() override {}
  void UpdateWindowTitle() override;
  void ShouldPaintAsActiveChanged() override;

 protected:
  // views::View:
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;

  // The resize-border code of |point|, or HTNOWHERE.
  int ResizeHitTest(const gfx::Point& point);

 private:
  void Init(OrvelleFrameTitleBar* title_bar);
  void OnFlashTick();
  void ApplyFlashCounter();

  bool caption_hit_test_enabled_ = true;
  bool resizable_ = false;
  OrvelleFrameTitleBar* title_bar_ = nullptr;
  gfx::Rect client_view_bounds_;
  bool size_cache_enabled_ = true;
  gfx::Size cached_minimum_size_;
  gfx::Size cached_maximum_size_;
  bool shadow_wanted_ = true;
  bool edge_wanted_ = true;
  std::unique_ptr<FrameShadow> shadow_;
  int flash_counter_ = 0;
  base::RepeatingTimer flash_timer_;
  base::WeakPtrFactory<OrvelleFrameView> weak_factory_{this};
};

// Answers the caption hit test of a frame without a title bar.
class FrameHitTestDelegate {
 public:
  virtual int NonClientHitTest(const gfx::Point& point) = 0;

 protected:
  virtual ~FrameHitTestDelegate() = default;
};

class OrvelleNonTitleBarFrameView : public OrvelleFrameView {
 public:
  static const char kViewClassName[];

  // |delegate| may be null (no caption at all); not owned.
  explicit OrvelleNonTitleBarFrameView(FrameHitTestDelegate* delegate);

  // OrvelleFrameView:
  const char* GetClassName() const override;
  int NonClientHitTest(const gfx::Point& point) override;

 private:
  FrameHitTestDelegate* delegate_;
};

// One embedded page of the bridge library inside a view of the program's
// windows. The view hosts a GTK container; once the bridge is ready the
// page is created in it and follows the view's bounds, paints and
// visibility. The bridge's events for this page become calls on the
// delegate, and Esc that the page left alone outside an editable field
// closes the window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/memory/weak_ptr.h"
#include "orvelle/orvelle/kessamo/cef/velum_wrapper.h"
#include "ui/views/controls/native_control.h"

class KessamoWebBrowserDelegate {
 public:
  virtual ~KessamoWebBrowserDelegate() = default;
  virtual void OnTokenCookiesSet(bool all_success) {}
  virtual void OnLoadStart(const std::string& url) {}
  virtual void OnLoadEnd(const std::string& url, int http_status_code) {}
  virtual void OnLoadError(const std::string& url, int error_code, const std::string& error_text) {}
  virtual bool OnPreKeyEvent(const VelumKeyEvent& event) { return false; }
  virtual bool OnKeyEvent(const VelumKeyEvent& event) { return false; }
  virtual void OnWebMessage(const std::string& name, const VelumValueMap* args) {}
};

class KessamoWebBrowserView : public views::NativeControl, public VelumWrapperObserver {
 public:
  KessamoWebBrowserView(int page_kind, const std::string& url, KessamoWebBrowserDelegate* delegate);
  ~KessamoWebBrowserView() override;

  void LoadUrl(const std::string& url);
  // Keeps |hidden| and shows the view when |visible|.
  void HideBrowser(bool hidden, bool visible);
  // The browser's key, or null before the browser was created.
  const VelumBrowserKey* GetBrowserHandle() const { return key_.get(); }
  bool hidden() const { return hidden_; }
  // Whether the keyboard focus is inside the page.
  bool HasPageFocus() const;

  // VelumWrapperObserver:
  void OnVelumInitStatus(bool success) override;
  void OnTokenCookiesSet(bool all_success) override;
  void OnVelumBrowserMessage(const VelumBrowserKey& key, const std::string& name,
                             const VelumValueMap* args) override;

 protected:
  virtual void HandleKeyEvent(bool pre, const VelumKeyEvent& event);
  virtual void OnEscapeKey(bool pre, const VelumKeyEvent& event);

  // views::NativeControl:
  gfx::NativeView CreateNativeControl() override;
  void OnDestroy() override;
  void ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) override;
  void OnBoundsChanged(const gfx::Rect& previous_bounds) override;
  void OnPaint(gfx::Canvas* canvas) override;

 private:
  void DestroyBrowser();

  KessamoWebBrowserDelegate* delegate_;
  const int page_kind_;
  std::string url_;
  std::unique_ptr<VelumBrowserKey> key_;
  bool hidden_ = false;
  bool observing_ = false;
  // The page was asked to repaint and the window's next paint follows it.
  bool repaint_asked_ = false;
  base::WeakPtrFactory<KessamoWebBrowserView> weak_factory_{this};
};

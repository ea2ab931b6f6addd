/*
 * Ties the life of one embedded page to the view's place in a window. Joining a widget registers
 * the view as an observer of VelumWrapper and either posts the start or loads the core; the
 * outcome arrives in OnVelumInitStatus, which creates the page under a new key. That key then
 * picks out the page's own messages and goes with each call to the wrapper about the page. Removal
 * from the view tree, OnDestroy and the destructor all go through DestroyBrowser.
 */
#include "orvelle/orvelle/ui/controls/kessamo_web_browser_view.h"

#include <gtk/gtk.h>

#include "base/bind.h"
#include "base/message_loop/message_loop.h"
#include "ui/base/keycodes/keyboard_codes.h"
#include "ui/views/widget/widget.h"

namespace {

constexpr int32_t kRawKeyDown = 0;

}  // namespace

KessamoWebBrowserView::KessamoWebBrowserView(int page_kind, const std::string& url,
                                             KessamoWebBrowserDelegate* delegate)
    : delegate_(delegate), page_kind_(page_kind), url_(url) {}

KessamoWebBrowserView::~KessamoWebBrowserView() {
  DestroyBrowser();
}

void KessamoWebBrowserView::LoadUrl(const std::string& url) {
  // Kept even without a page: OnVelumInitStatus opens whatever url_ holds by then.
  url_ = url;
  if (key_)
    VelumWrapper::GetInstance()->LoadUrl(*key_, url_);
}

void KessamoWebBrowserView::HideBrowser(bool hidden, bool visible) {
  hidden_ = hidden;
  SetVisible(visible);
}

bool KessamoWebBrowserView::HasPageFocus() const {
  GtkWidget* container = GetNativeControl();
  // gtk_widget_get_toplevel returns the topmost widget even when that is no window, hence the
  // GTK_IS_WINDOW test below.
  GtkWidget* toplevel = container ? gtk_widget_get_toplevel(container) : nullptr;
  GtkWidget* focus = toplevel && GTK_IS_WINDOW(toplevel) ? gtk_window_get_focus(GTK_WINDOW(toplevel)) : nullptr;
  return focus && gtk_widget_is_ancestor(focus, container);
}

gfx::NativeView KessamoWebBrowserView::CreateNativeControl() {
  // The page's container; the page fills it.
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_widget_set_can_focus(box, FALSE);
  return box;
}

void KessamoWebBrowserView::OnDestroy() {
  DestroyBrowser();
}

void KessamoWebBrowserView::ViewHierarchyChanged(const ViewHierarchyChangedDetails& details) {
  views::NativeControl::ViewHierarchyChanged(details);
  // Also called when other views come or go; only a change that carries this view along matters.
  if (!details.child->Contains(this))
    return;
  if (!details.is_add) {
    DestroyBrowser();
    return;
  }
  // Without a widget there is no window to host the page yet; observing_ keeps a second add from
  // registering twice.
  if (observing_ || !GetWidget())
    return;
  observing_ = true;
  VelumWrapper* wrapper = VelumWrapper::GetInstance();
  wrapper->AddObserver(this);
  if (wrapper->IsValid()) {
    // After the task that added the view has finished.
    base::MessageLoop::current()->PostTask(
        FROM_HERE, base::Bind(&KessamoWebBrowserView::OnVelumInitStatus, weak_factory_.GetWeakPtr(), true));
  } else {
    wrapper->LoadVelumCore();
  }
}

void KessamoWebBrowserView::OnBoundsChanged(const gfx::Rect& previous_bounds) {
  views::NativeControl::OnBoundsChanged(previous_bounds);
  if (key_)
    VelumWrapper::GetInstance()->ResizeBrowser(*key_);
}

// The window painted the view's area: the page over it is painted again
// with it, so it never shows what was there before. On GTK the page's
// repaint paints the window under it once more; that paint asks nothing.
void KessamoWebBrowserView::OnPaint(gfx::Canvas* canvas) {
  views::NativeControl::OnPaint(canvas);
  if (repaint_asked_) {
    repaint_asked_ = false;
    return;
  }
  if (!key_)
    return;
  // Set before the request, so that a paint arriving during the call already counts as the page's
  // own. Without the flag the two paints would go on causing each other.
  repaint_asked_ = true;
  VelumWrapper::GetInstance()->RepaintBrowser(*key_);
}

void KessamoWebBrowserView::DestroyBrowser() {
  // Drops a start task still waiting in the loop, so that it cannot create a page after this. The
  // checks below allow repeated calls: a second run finds no key and no registration.
  weak_factory_.InvalidateWeakPtrs();
  if (key_) {
    VelumWrapper::GetInstance()->CloseBrowser(*key_);
    key_.reset();
  }
  if (observing_) {
    VelumWrapper::GetInstance()->RemoveObserver(this);
    observing_ = false;
  }
}

void KessamoWebBrowserView::OnVelumInitStatus(bool success) {
  if (!success || !GetNativeControl())
    return;
  // A second start replaces the page: the first one is closed, not left
  // behind in the container.
  if (key_)
    VelumWrapper::GetInstance()->CloseBrowser(*key_);
  VelumWrapper* wrapper = VelumWrapper::GetInstance();
  // The key is in place before the page is created, so messages sent during creation already match
  // it.
  key_ = std::make_unique<VelumBrowserKey>();
  key_->kind = page_kind_;
  key_->id = wrapper->NextTaskId();
  wrapper->CreateEmbeddedBrowser(*key_, GetNativeControl(), GetLocalBounds(), url_);
}

// Carries no page key, so unlike browser messages it is passed on unfiltered.
void KessamoWebBrowserView::OnTokenCookiesSet(bool all_success) {
  if (delegate_)
    delegate_->OnTokenCookiesSet(all_success);
}

void KessamoWebBrowserView::OnVelumBrowserMessage(const VelumBrowserKey& key, const std::string& name,
                                                  const VelumValueMap* args) {
  if (!key_ || !(key == *key_) || !delegate_)
    return;
  if (name == "kessamo_cef_on_load_start") {
    delegate_->OnLoadStart(VelumMapString(args, "url"));
  } else if (name == "kessamo_cef_on_load_end") {
    delegate_->OnLoadEnd(VelumMapString(args, "url"), VelumMapInt(args, "http_status_code"));
  } else if (name == "kessamo_cef_on_load_error") {
    delegate_->OnLoadError(VelumMapString(args, "url"), VelumMapInt(args, "error_code"),
                           VelumMapString(args, "error_text"));
  } else if (name == "kessamo_cef_on_pre_keyevent" || name == "kessamo_cef_on_keyevent") {
    auto msg = args ? args->find("msg") : VelumValueMap::const_iterator();
    // A null args is tested first, so the empty iterator made above is never compared.
    if (!args || msg == args->end() || msg->second.type != VelumValue::TYPE_KEY_EVENT)
      return;
    const bool pre = name == "kessamo_cef_on_pre_keyevent";
    const VelumKeyEvent& event = msg->second.key_event;
    const bool handled = pre ? delegate_->OnPreKeyEvent(event) : delegate_->OnKeyEvent(event);
    if (!handled)
      HandleKeyEvent(pre, event);
  } else {
    delegate_->OnWebMessage(name, args);
  }
}

void KessamoWebBrowserView::HandleKeyEvent(bool pre, const VelumKeyEvent& event) {
  if (event.type == kRawKeyDown && event.windows_key_code == ui::VKEY_ESCAPE && !event.focus_on_editable_field)
    OnEscapeKey(pre, event);
}

// An Esc may arrive as a pre event and again as a plain one; only the latter closes the window.
void KessamoWebBrowserView::OnEscapeKey(bool pre, const VelumKeyEvent& event) {
  if (!pre && GetWidget())
    GetWidget()->Close();
}

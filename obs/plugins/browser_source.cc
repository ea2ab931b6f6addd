// "browser_source": a web page as a scene source. The page itself (WebKit,
// GTK) lives in the page library beside this module (browser_page.h), opened
// when the first page is made. Every libobs callback only posts its work to
// GTK's main loop, so none blocks the graphics thread; the frames go out
// under a lock that the destroy callback takes before the source goes away.
#include <dlfcn.h>
#include <glib.h>
#include <obs-module.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "obs/plugins/browser_page.h"
#include "obs/plugins/plugin_registry.h"

namespace orvelle_sources {
namespace {

PageSettings ReadSettings(obs_data_t *settings) {
  PageSettings page;
  page.url = obs_data_get_string(settings, "url");
  page.css = obs_data_get_string(settings, "css");
  page.width = static_cast<int>(obs_data_get_int(settings, "width"));
  page.height = static_cast<int>(obs_data_get_int(settings, "height"));
  if (page.width <= 0)
    page.width = kDefaultPageWidth;
  if (page.height <= 0)
    page.height = kDefaultPageHeight;
  page.shutdown = obs_data_get_bool(settings, "shutdown");
  return page;
}

// Runs |task| on GTK's main loop, never on the calling thread.
void PostToGtk(std::function<void()> task) {
  auto *owned = new std::function<void()>(std::move(task));
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()> *>(data))();
        return G_SOURCE_REMOVE;
      },
      owned, [](gpointer data) { delete static_cast<std::function<void()> *>(data); });
}

// The page library's factory, from beside this module. Opened once, on
// GTK's main thread when the first page is made; null (said once) when the
// library cannot be opened.
CreateBrowserPageFunction OpenPageLibrary() {
  Dl_info info;
  if (!dladdr(reinterpret_cast<void *>(&OpenPageLibrary), &info) || !info.dli_fname)
    return nullptr;
  const std::string module = info.dli_fname;
  const std::string path = module.substr(0, module.rfind('/') + 1) + kBrowserPageLibrary;
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    blog(LOG_WARNING, "Browser sources show nothing: %s", dlerror());
    return nullptr;
  }
  auto create = reinterpret_cast<CreateBrowserPageFunction>(dlsym(library, kCreateBrowserPageSymbol));
  if (!create)
    blog(LOG_WARNING, "Browser sources show nothing: %s has no %s", path.c_str(), kCreateBrowserPageSymbol);
  return create;
}

CreateBrowserPageFunction PageFactory() {
  static const CreateBrowserPageFunction factory = OpenPageLibrary();
  return factory;
}

// The page of one source, made on GTK's main thread by the first task
// that needs one; touched only there.
struct PageHolder {
  std::unique_ptr<BrowserPage> page;
};

// The libobs side: where frames go, and a handle on the page that GTK's
// loop owns.
struct BrowserSource {
  std::shared_ptr<PageFrameTarget> target = std::make_shared<PageFrameTarget>();
  std::shared_ptr<PageHolder> holder = std::make_shared<PageHolder>();
};

void Post(void *data, std::function<void(BrowserPage *)> work) {
  auto *browser = static_cast<BrowserSource *>(data);
  PostToGtk([holder = browser->holder, target = browser->target, work] {
    if (!holder->page) {
      CreateBrowserPageFunction create = PageFactory();
      if (!create)
        return;
      holder->page.reset(create(target));
    }
    work(holder->page.get());
  });
}

const char *GetName(void *) {
  return "Browser";
}

void *Create(obs_data_t *settings, obs_source_t *source) {
  auto *browser = new BrowserSource;
  browser->target->source = source;
  const PageSettings page = ReadSettings(settings);
  Post(browser, [page](BrowserPage *p) { p->Apply(page); });
  return browser;
}

void Destroy(void *data) {
  auto *browser = static_cast<BrowserSource *>(data);
  {
    std::lock_guard<std::mutex> hold(browser->target->lock);
    browser->target->source = nullptr;
  }
  // A page never made needs no work; the holder frees a made one on GTK's loop.
  PostToGtk([holder = browser->holder] { holder->page.reset(); });
  delete browser;
}

void Update(void *data, obs_data_t *settings) {
  const PageSettings page = ReadSettings(settings);
  Post(data, [page](BrowserPage *p) { p->Apply(page); });
}

void GetDefaults(obs_data_t *settings) {
  obs_data_set_default_string(settings, "url", "");
  obs_data_set_default_string(settings, "css", "");
  obs_data_set_default_int(settings, "width", kDefaultPageWidth);
  obs_data_set_default_int(settings, "height", kDefaultPageHeight);
  obs_data_set_default_bool(settings, "shutdown", false);
}

obs_properties_t *GetProperties(void *data) {
  obs_properties_t *props = obs_properties_create();
  obs_properties_add_text(props, "url", "URL", OBS_TEXT_DEFAULT);
  obs_properties_add_int(props, "width", "Width", 1, 4096, 1);
  obs_properties_add_int(props, "height", "Height", 1, 4096, 1);
  obs_properties_add_text(props, "css", "Custom CSS", OBS_TEXT_MULTILINE);
  obs_properties_add_bool(props, "shutdown", "Shut down the page while it is not shown");
  obs_properties_add_button(props, "refreshnocache", "Refresh the page without its cache",
                            [](obs_properties_t *, obs_property_t *, void *source) {
                              Post(source, [](BrowserPage *p) { p->RefreshNoCache(); });
                              return false;
                            });
  obs_properties_set_param(props, data, nullptr);
  return props;
}

void Show(void *data) {
  Post(data, [](BrowserPage *p) { p->SetShowing(true); });
}

void Hide(void *data) {
  Post(data, [](BrowserPage *p) { p->SetShowing(false); });
}

void Activate(void *data) {
  Post(data, [](BrowserPage *p) { p->SetActive(true); });
}

void Deactivate(void *data) {
  Post(data, [](BrowserPage *p) { p->SetActive(false); });
}

void MouseClick(void *data, const obs_mouse_event *event, int32_t type, bool mouse_up, uint32_t click_count) {
  const int x = event->x, y = event->y;
  const uint32_t modifiers = event->modifiers;
  // libobs numbers the buttons left 0, middle 1, right 2.
  const int button = type == MOUSE_MIDDLE ? 2 : type == MOUSE_RIGHT ? 3 : 1;
  Post(data, [=](BrowserPage *p) { p->SendButton(x, y, button, mouse_up, static_cast<int>(click_count), modifiers); });
}

void MouseMove(void *data, const obs_mouse_event *event, bool mouse_leave) {
  const int x = event->x, y = event->y;
  const uint32_t modifiers = event->modifiers;
  Post(data, [=](BrowserPage *p) { p->SendMove(x, y, mouse_leave, modifiers); });
}

void MouseWheel(void *data, const obs_mouse_event *event, int x_delta, int y_delta) {
  const int x = event->x, y = event->y;
  Post(data, [=](BrowserPage *p) { p->SendWheel(x, y, x_delta, y_delta); });
}

void FocusChanged(void *data, bool focus) {
  Post(data, [focus](BrowserPage *p) { p->Focus(focus); });
}

void KeyClick(void *data, const obs_key_event *event, bool key_up) {
  const uint32_t vkey = event->native_vkey;
  const std::string text = event->text ? event->text : "";
  const uint32_t modifiers = event->modifiers;
  Post(data, [=](BrowserPage *p) { p->SendKey(vkey, text, key_up, modifiers); });
}

}  // namespace

void RegisterBrowserSource() {
  obs_source_info info = {};
  info.id = "browser_source";
  info.type = OBS_SOURCE_TYPE_INPUT;
  info.output_flags = OBS_SOURCE_ASYNC_VIDEO | OBS_SOURCE_INTERACTION | OBS_SOURCE_DO_NOT_DUPLICATE;
  info.get_name = GetName;
  info.create = Create;
  info.destroy = Destroy;
  info.update = Update;
  info.get_defaults = GetDefaults;
  info.get_properties = GetProperties;
  info.show = Show;
  info.hide = Hide;
  info.activate = Activate;
  info.deactivate = Deactivate;
  info.mouse_click = MouseClick;
  info.mouse_move = MouseMove;
  info.mouse_wheel = MouseWheel;
  info.focus = FocusChanged;
  info.key_click = KeyClick;
  obs_register_source(&info);
}

}  // namespace orvelle_sources

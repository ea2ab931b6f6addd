// The GTK side of "browser_source": one web page drawn offscreen. It lives
// in a library of its own (kBrowserPageLibrary, beside the module) because
// linking WebKit is the largest single cost of loading the module, and most
// scene collections hold no web page: the module opens it when its first
// page is created. Every method runs on GTK's main thread.
#ifndef OBS_PLUGINS_BROWSER_PAGE_H_
#define OBS_PLUGINS_BROWSER_PAGE_H_

#include <obs.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace orvelle_sources {

inline constexpr char kBrowserPageLibrary[] = "orvelle-browser-page.so";
inline constexpr char kCreateBrowserPageSymbol[] = "OrvelleCreateBrowserPage";

inline constexpr int kDefaultPageWidth = 800;
inline constexpr int kDefaultPageHeight = 600;

struct PageSettings {
  std::string url;
  std::string css;
  int width = kDefaultPageWidth;
  int height = kDefaultPageHeight;
  bool shutdown = false;
};

// Where a page's frames go: the libobs source while it lives. The source's
// destroy callback clears |source| under |lock| before it goes away.
struct PageFrameTarget {
  std::mutex lock;
  obs_source_t *source = nullptr;
};

class BrowserPage {
 public:
  virtual ~BrowserPage() = default;

  virtual void Apply(const PageSettings &settings) = 0;
  virtual void SetShowing(bool showing) = 0;
  virtual void SetActive(bool active) = 0;
  virtual void RefreshNoCache() = 0;
  // Input from the interaction window, in page pixels.
  virtual void SendButton(int x, int y, int button, bool up, int clicks, uint32_t modifiers) = 0;
  virtual void SendMove(int x, int y, bool leave, uint32_t modifiers) = 0;
  virtual void SendWheel(int x, int y, int x_delta, int y_delta) = 0;
  virtual void SendKey(uint32_t native_vkey, const std::string &text, bool up, uint32_t modifiers) = 0;
  virtual void Focus(bool focus) = 0;
  virtual void Destroy() = 0;
};

// The library's one export, found as kCreateBrowserPageSymbol.
using CreateBrowserPageFunction = BrowserPage *(*)(std::shared_ptr<PageFrameTarget> target);

}  // namespace orvelle_sources

#endif  // OBS_PLUGINS_BROWSER_PAGE_H_

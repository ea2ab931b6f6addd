// A host program for the browser tests: loads the bridge library as the
// program does, shows the page named by its argument in a window and
// prints "loaded" when the page finished loading, then runs until killed.

#include <dlfcn.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "tests/support/site_process.h"
#include "velum/kessamo/velum_types.h"

namespace {

// main looks up three entry points in the library, registers the callbacks and starts it; the
// browser is created later, from OnInitStatus. That callback receives only a success flag, so
// g_box, g_url and g_create carry main's results to it and must all be set before init() runs.
GtkWidget* g_box = nullptr;
std::string g_url;
velum_create_embedded_browser_fn g_create = nullptr;

void OnInitStatus(bool success) {
  if (!success) {
    std::fprintf(stderr, "the bridge library did not start\n");
    return;
  }
  VelumBrowserKey key{BROWSER_KIND_DEFAULT, 0, 1};
  VelumRect rect{0, 0, 320, 240};
  if (!g_create(&key, g_box, &rect, &g_url))
    std::fprintf(stderr, "no browser\n");
}

void OnCommonEvent(const std::string*, VelumValueMap*) {}

void OnBrowserMessage(const VelumBrowserKey*, const std::string* name, VelumValueMap*) {
  if (*name == "kessamo_cef_on_load_end") {
    std::printf("loaded\n");
    // Stdout is fully buffered when it goes to a file, and gtk_main keeps the process alive, so
    // without the flush a reader waiting for the word would not see it.
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2)
    return 2;
  // Copied before gtk_init, which may take GTK's own options out of argv.
  g_url = argv[1];
  gtk_init(&argc, &argv);
  const std::string path = orvelle_test::BuildOutDir() + "/plugins/libvelum.so";
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  auto init = reinterpret_cast<velum_init_module_fn>(dlsym(library, "velum_init_module"));
  auto register_callback = reinterpret_cast<velum_register_callback_fn>(dlsym(library, "velum_register_callback"));
  g_create = reinterpret_cast<velum_create_embedded_browser_fn>(dlsym(library, "velum_create_embedded_browser"));
  if (!init || !register_callback || !g_create)
    return 1;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 320, 240);
  g_box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), g_box);
  gtk_widget_show_all(window);
  VelumCallbacks callbacks{&OnInitStatus, &OnCommonEvent, &OnBrowserMessage};
  // Registration precedes init(), so OnInitStatus is in place whenever the start result is
  // reported.
  register_callback(&callbacks);
  init();
  gtk_main();
  return 0;
}

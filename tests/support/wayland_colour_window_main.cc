// A native Wayland program window of one colour, for tests of what a
// Wayland session's screen capture sees: X11 capture cannot read it, the
// desktop portal's screen cast can. It stays until it is signalled.
//
//   orvelle_test_wayland_colour_window RRGGBB WIDTHxHEIGHT
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  int width = 0, height = 0;
  if (argc != 3 || std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "usage: %s RRGGBB WIDTHxHEIGHT\n", argv[0]);
    return 2;
  }
  gdk_set_allowed_backends("wayland");
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "no Wayland display\n");
    return 1;
  }
  GtkCssProvider* css = gtk_css_provider_new();
  const std::string rule = std::string("window { background-color: #") + argv[1] + "; }";
  gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr);
  gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Colour");
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

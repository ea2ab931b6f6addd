// Names the classes of the program's native windows. Windows of one kind
// (type and translucency) and icon share a class; each new class is named
// "Tarkami_Kessamo_Chrome_WidgetWin_" and a counter from 0, and becomes the
// instance name in the WM_CLASS of its GTK windows, so window managers and
// tests can tell the program's windows by it. The class in WM_CLASS is the
// same for every window (kWindowClass): the desktop entry's StartupWMClass
// names it, so the desktop groups all windows under the program. Any thread.
#ifndef UI_VIEWS_WIDGET_WINDOW_CLASS_REGISTRAR_H_
#define UI_VIEWS_WIDGET_WINDOW_CLASS_REGISTRAR_H_

#include <mutex>
#include <string>
#include <vector>

namespace views {

class WindowClassRegistrar {
 public:
  static constexpr char kClassNamePrefix[] = "Tarkami_Kessamo_Chrome_WidgetWin_";
  static constexpr char kWindowClass[] = "Tarkami_Kessamo";

  static WindowClassRegistrar* GetInstance();

  WindowClassRegistrar() = default;
  WindowClassRegistrar(const WindowClassRegistrar&) = delete;
  WindowClassRegistrar& operator=(const WindowClassRegistrar&) = delete;

  // The class of windows of |style| with |icon| (may be null), named the
  // first time it is asked for.
  std::string RetrieveClassName(int style, const void* icon);

 private:
  struct RegisteredClass {
    int style;
    const void* icon;
    std::string name;
  };

  std::mutex lock_;
  std::vector<RegisteredClass> classes_;
  int next_class_number_ = 0;
};

}  // namespace views

#endif  // UI_VIEWS_WIDGET_WINDOW_CLASS_REGISTRAR_H_

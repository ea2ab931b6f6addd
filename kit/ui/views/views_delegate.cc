/*
 * Defines the process-wide delegate pointer, null until one is installed.
 */
#include "ui/views/views_delegate.h"

namespace views {

ViewsDelegate* ViewsDelegate::views_delegate = nullptr;

}  // namespace views

# Driving the test display from outside: its fixed tools, clicks and the
# screen's pixels.
add_library(orvelle_test_desktop STATIC
  ${CMAKE_CURRENT_LIST_DIR}/desktop_tools.cc
  ${CMAKE_CURRENT_LIST_DIR}/screen_image.cc
)
find_package(X11 REQUIRED)
target_link_libraries(orvelle_test_desktop PUBLIC orvelle_test_services PRIVATE X11::X11)

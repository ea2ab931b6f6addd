# A private display with a window manager (and a compositor that comes
# and goes), for tests of the program on a desktop like the users' own.
add_library(orvelle_test_openbox_desktop STATIC
  ${CMAKE_CURRENT_LIST_DIR}/openbox_desktop.cc
)
find_package(X11 REQUIRED)
target_link_libraries(orvelle_test_openbox_desktop PUBLIC orvelle_test_program PRIVATE X11::X11)

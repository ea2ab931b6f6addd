# A native Wayland window of one colour, for the Wayland session's capture.
pkg_check_modules(WAYLAND_COLOUR_WINDOW_DEPS REQUIRED IMPORTED_TARGET gtk+-3.0)
add_executable(orvelle_test_wayland_colour_window ${CMAKE_CURRENT_LIST_DIR}/wayland_colour_window_main.cc)
target_link_libraries(orvelle_test_wayland_colour_window PRIVATE PkgConfig::WAYLAND_COLOUR_WINDOW_DEPS)
set_target_properties(orvelle_test_wayland_colour_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

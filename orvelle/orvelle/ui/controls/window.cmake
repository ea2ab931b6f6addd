# orvelle_ui_window: the program's window base (delegate, native widget,
# modal handling), its frames and title bars, and the frame's shadow.
add_library(orvelle_ui_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_bubble_view.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_floating_view.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_frame_shadow.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_frame_title_bar.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_frame_view.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_native_widget.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_widget_delegate.cc
)
target_link_libraries(orvelle_ui_window PUBLIC kit_views_bubble orvelle_ui_controls orvelle_ui_base orvelle_resources kit_views
  orvelle_display_backend)

orvelle_test(orvelle_ui_window_unittests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/orvelle_window_unittest.cc
  LIBS orvelle_ui_window
  LABELS unit)

# orvelle_ui_window_interactive_test(<name> <sources...>): windows under
# a display of the test's own: pointer clicks, keyboard focus and
# screenshots at screen positions.
function(orvelle_ui_window_interactive_test name)
  cmake_parse_arguments(W "" "WAYLAND_FILTER" "" ${ARGN})
  set(wayland)
  if(W_WAYLAND_FILTER)
    set(wayland WAYLAND_FILTER ${W_WAYLAND_FILTER})
  endif()
  orvelle_test(${name}
    SOURCES ${W_UNPARSED_ARGUMENTS}
      ${PROJECT_SOURCE_DIR}/orvelle/orvelle/ui/controls/window_test_util.cc
      ${PROJECT_SOURCE_DIR}/kit/ui/views/widget/widget_test_util.cc
    LIBS orvelle_ui_window
    LABELS e2e
    ENV GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 G_DEBUG=fatal-criticals
    TIMEOUT 120
    ${wayland})
endfunction()

orvelle_ui_window_interactive_test(orvelle_ui_window_interactive_tests
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_window_interactive_test.cc)

# orvelle_ui_lists: the program's scroll views (the flat kit scroll view
# and the floating-bar overlay scroll view), the list view, the navigation
# bar with its tab items, and the menu item view.
add_library(orvelle_ui_lists STATIC
  ${CMAKE_CURRENT_LIST_DIR}/floating_scroll_bar.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_scroll_bar.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_scroll_view.cc
  ${CMAKE_CURRENT_LIST_DIR}/scroll_view_with_floating_scrollbar.cc
)
target_link_libraries(orvelle_ui_lists PUBLIC
  orvelle_ui_window orvelle_ui_controls orvelle_ui_base orvelle_image_util kit_views_scroll kit_views)

orvelle_test(orvelle_ui_lists_unittests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_scroll_view_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/scroll_view_with_floating_scrollbar_unittest.cc
  LIBS orvelle_ui_lists
  LABELS unit)

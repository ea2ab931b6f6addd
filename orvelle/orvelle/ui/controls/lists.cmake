# orvelle_ui_lists: the program's scroll views (the flat kit scroll view
# and the floating-bar overlay scroll view), the list view, the navigation
# bar with its tab items, and the menu item view.
add_library(orvelle_ui_lists STATIC
  ${CMAKE_CURRENT_LIST_DIR}/floating_scroll_bar.cc
  ${CMAKE_CURRENT_LIST_DIR}/kessamo_navigation_bar_item.cc
  ${CMAKE_CURRENT_LIST_DIR}/listview.cc
  ${CMAKE_CURRENT_LIST_DIR}/navigation_bar.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_menu_item_view.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_scroll_bar.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_scroll_view.cc
  ${CMAKE_CURRENT_LIST_DIR}/scroll_view_with_floating_scrollbar.cc
)
target_link_libraries(orvelle_ui_lists PUBLIC
  orvelle_ui_window orvelle_ui_containers orvelle_ui_controls orvelle_ui_base orvelle_image_util kit_views_menu kit_views_scroll kit_views)

orvelle_test(orvelle_ui_lists_unittests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/listview_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/navigation_bar_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_menu_item_view_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_scroll_view_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/scroll_view_with_floating_scrollbar_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/../kessamo/controls/test_resources.cc
  LIBS orvelle_ui_lists
  LABELS unit)

# The navigation bar and the list view in a real window, driven by the
# pointer and the keyboard; screenshots are kept under test-artifacts/.
orvelle_test(orvelle_ui_lists_interactive_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/lists_interactive_test.cc
    ${PROJECT_SOURCE_DIR}/kit/ui/views/widget/widget_test_util.cc
  LIBS orvelle_ui_lists
  LABELS e2e
  ENV GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
  TIMEOUT 120)

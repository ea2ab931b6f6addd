# orvelle_ui_containers: layouts and container views of the program: the
# average layout, the fill and hidden-size containers, and the grid view.
add_library(orvelle_ui_containers STATIC
  ${CMAKE_CURRENT_LIST_DIR}/average_layout.cc
  ${CMAKE_CURRENT_LIST_DIR}/fill_layout_view.cc
  ${CMAKE_CURRENT_LIST_DIR}/grid_item_view.cc
  ${CMAKE_CURRENT_LIST_DIR}/grid_view.cc
  ${CMAKE_CURRENT_LIST_DIR}/kessamo_hidden_size_view.cc
)
target_link_libraries(orvelle_ui_containers PUBLIC orvelle_ui_lists kit_views kit_base)

orvelle_test(orvelle_ui_containers_unittests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/average_layout_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/fill_layout_view_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/grid_view_unittest.cc
  LIBS orvelle_ui_containers
  LABELS unit)

# In a real window on the test display (window.cmake's interactive tests
# are defined after this file is read, so this one is spelled out).
orvelle_test(orvelle_ui_containers_interactive_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/grid_view_interactive_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/window_test_util.cc
    ${PROJECT_SOURCE_DIR}/kit/ui/views/widget/widget_test_util.cc
  LIBS orvelle_ui_containers orvelle_ui_window
  LABELS e2e
  ENV GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 G_DEBUG=fatal-criticals
  TIMEOUT 120)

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

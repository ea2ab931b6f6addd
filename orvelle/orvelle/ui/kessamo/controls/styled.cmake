# orvelle_kessamo_styled_controls: the program's look on the base input
# controls, menus and the small title bar (combo box, edit, search list,
# text field, slider, menu items, title bar).
add_library(orvelle_kessamo_styled_controls STATIC
  ${CMAKE_CURRENT_LIST_DIR}/kessamo_combobox.cc
  ${CMAKE_CURRENT_LIST_DIR}/kessamo_frame_title_bar.cc
  ${CMAKE_CURRENT_LIST_DIR}/kessamo_menu_item_view.cc
  ${CMAKE_CURRENT_LIST_DIR}/kessamo_native_edit_view.cc
  ${CMAKE_CURRENT_LIST_DIR}/kessamo_search_list_view.cc
  ${CMAKE_CURRENT_LIST_DIR}/kessamo_slider.cc
  ${CMAKE_CURRENT_LIST_DIR}/kessamo_textfield_view.cc
)
target_link_libraries(orvelle_kessamo_styled_controls PUBLIC
  orvelle_ui_input orvelle_ui_lists orvelle_ui_window orvelle_ui_controls orvelle_ui_base)

orvelle_test(orvelle_kessamo_styled_controls_unittests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/kessamo_styled_controls_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/test_resources.cc
  LIBS orvelle_kessamo_styled_controls
  LABELS unit)

# The controls that host GTK widgets, and the title bar's close button
# clicked in a real window.
orvelle_test(orvelle_kessamo_styled_controls_interactive_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/kessamo_styled_controls_interactive_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/test_resources.cc
    ${PROJECT_SOURCE_DIR}/kit/ui/views/widget/widget_test_util.cc
  LIBS orvelle_kessamo_styled_controls
  LABELS e2e
  ENV GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
  TIMEOUT 120)

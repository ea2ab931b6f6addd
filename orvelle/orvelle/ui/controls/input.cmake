# orvelle_ui_input: the program's input controls: the native edit, the
# search list, the combobox, the slider, the hotkey field and the text
# field view.
add_library(orvelle_ui_input STATIC
  ${CMAKE_CURRENT_LIST_DIR}/drop_down_list.cc
  ${CMAKE_CURRENT_LIST_DIR}/drop_down_placement.cc
  ${CMAKE_CURRENT_LIST_DIR}/drop_down_popup.cc
  ${CMAKE_CURRENT_LIST_DIR}/number_input_filter.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_combobox.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_hotkey_field.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_slider.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_textfield_view.cc
  ${CMAKE_CURRENT_LIST_DIR}/pointer_buttons.cc
  ${CMAKE_CURRENT_LIST_DIR}/tarkami_native_edit_view.cc
  ${CMAKE_CURRENT_LIST_DIR}/tarkami_search_list_view.cc
)
target_link_libraries(orvelle_ui_input PUBLIC
  orvelle_ui_lists orvelle_ui_window orvelle_ui_controls orvelle_ui_base orvelle_image_util
  kit_views_textfield kit_views_controls kit_views)

orvelle_test(orvelle_ui_input_unittests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/drop_down_placement_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/number_input_filter_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_hotkey_field_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_slider_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/tarkami_native_edit_view_unittest.cc
  LIBS orvelle_ui_input
  LABELS unit)

# Windows on the test display, typed into and clicked with xdotool: they
# take turns with the other tests that move the pointer. (window.cmake's
# helper is not defined yet when this file is read.)
orvelle_test(orvelle_ui_input_interactive_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/drop_down_interactive_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/input_test_util.cc
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_hotkey_field_interactive_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/tarkami_native_edit_view_interactive_test.cc
    ${CMAKE_CURRENT_LIST_DIR}/window_test_util.cc
    ${PROJECT_SOURCE_DIR}/kit/ui/views/widget/widget_test_util.cc
  LIBS orvelle_ui_input
  LABELS e2e
  ENV GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 G_DEBUG=fatal-criticals
  TIMEOUT 120)

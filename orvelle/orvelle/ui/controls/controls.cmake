# orvelle_ui_controls: the program's controls on the kit's: labels, image
# buttons, progress bars, radio buttons, the label button with its style
# table, and the program's buttons, labels and image views.
add_library(orvelle_ui_controls STATIC
  ${CMAKE_CURRENT_LIST_DIR}/label_styles.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_image_button.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_label.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_label_button.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_progress_bar.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_radio_button.cc
)
target_link_libraries(orvelle_ui_controls PUBLIC
  orvelle_ui_base orvelle_image_util orvelle_image_players orvelle_secret_public kit_views_controls
  kit_views)

orvelle_test(orvelle_ui_controls_unittests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_basic_controls_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_label_button_unittest.cc
  LIBS orvelle_ui_controls orvelle_test_gif_writer
  LABELS unit)

# The Kessamo* controls of ../kessamo/controls/ join this library from their
# own build file.

# orvelle_image_players: the GIF player and the image-sequence player with
# their shared timer threads. No views: the image button below the window
# library plays GIFs with it.
add_library(orvelle_image_players STATIC
  ${CMAKE_CURRENT_LIST_DIR}/frame_timer_thread.cc
  ${CMAKE_CURRENT_LIST_DIR}/gif_frame_decoder.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_image_render.cc
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_sequence_image_wrapper.cc
)
target_link_libraries(orvelle_image_players PUBLIC
  orvelle_image_util orvelle_shell_utils kit_gfx kit_base ${GIF_LIBRARY})

add_library(orvelle_test_gif_writer STATIC ${CMAKE_CURRENT_LIST_DIR}/test_gif_writer.cc)
target_link_libraries(orvelle_test_gif_writer PUBLIC ${GIF_LIBRARY})

orvelle_test(orvelle_image_players_unittests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/gif_frame_decoder_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/orvelle_image_players_unittest.cc
  LIBS orvelle_image_players orvelle_test_gif_writer
  LABELS unit)

# orvelle_ui_animation: the views that show image sequences.
add_library(orvelle_ui_animation STATIC
  ${CMAKE_CURRENT_LIST_DIR}/orvelle_sequence_image_view.cc
)
target_link_libraries(orvelle_ui_animation PUBLIC orvelle_image_players orvelle_ui_window kit_views)

orvelle_test(orvelle_ui_animation_unittests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/orvelle_sequence_image_view_unittest.cc
  LIBS orvelle_ui_animation
  LABELS unit)

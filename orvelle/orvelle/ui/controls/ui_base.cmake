# orvelle_ui_base: the scale rule, fonts, global metrics and the look-ups of
# theme colours, images and texts that every program view uses.
add_library(orvelle_ui_base STATIC
  ${CMAKE_CURRENT_LIST_DIR}/program_resources.cc
  ${CMAKE_CURRENT_LIST_DIR}/ui_fonts.cc
  ${CMAKE_CURRENT_LIST_DIR}/ui_resources.cc
  ${CMAKE_CURRENT_LIST_DIR}/ui_scale.cc
)
target_link_libraries(orvelle_ui_base PUBLIC orvelle_kessamo_theme orvelle_resources kit_ui_base kit_gfx kit_base)

# The scale rule at the display scales that behave differently; each binary
# fixes its scale for the process, as the program does.
foreach(scale 1.0 1.25 1.5 2.0)
  string(REPLACE "." "_" suffix ${scale})
  orvelle_test(orvelle_ui_base_unittests_${suffix}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_base_unittest.cc
    LIBS orvelle_ui_base
    ENV ORVELLE_FORCE_DEVICE_SCALE_FACTOR=${scale}
    LABELS unit)
endforeach()

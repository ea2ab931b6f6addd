# orvelle_ui_toolbar: the main window's bottom toolbar with its presenter
# and usage reports, and the top toolbar with the room title.
include(${PROJECT_SOURCE_DIR}/orvelle/orvelle/shell_readiness.cmake.inc)
if(ORVELLE_SHELL_READY)
  add_library(orvelle_ui_toolbar STATIC
    ${CMAKE_CURRENT_LIST_DIR}/toolbar_giftbox_button.cc
    ${CMAKE_CURRENT_LIST_DIR}/toolbar_presenter_impl.cc
    ${CMAKE_CURRENT_LIST_DIR}/toolbar_record_live_button.cc
    ${CMAKE_CURRENT_LIST_DIR}/toolbar_usage_reports.cc
    ${CMAKE_CURRENT_LIST_DIR}/toolbar_view.cc
  )
  target_link_libraries(orvelle_ui_toolbar PUBLIC
    orvelle_ui_window orvelle_ui_controls orvelle_ui_toolbar_volume orvelle_application_commands orvelle_ui_melee orvelle_obs_proxy_service
    orvelle_kessamo_sources obs_proxy_ui orvelle_image_util orvelle_shell orvelle_danmaku_qina orvelle_ui_colive)

  orvelle_test(orvelle_ui_toolbar_unittests
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/toolbar_usage_reports_unittest.cc
      ${CMAKE_CURRENT_LIST_DIR}/toolbar_view_unittest.cc
    LIBS orvelle_ui_toolbar
    LABELS unit)

  # The bar in a real window on the test display: what its buttons show.
  orvelle_test(orvelle_ui_toolbar_interactive_tests
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/toolbar_view_interactive_test.cc
      ${PROJECT_SOURCE_DIR}/orvelle/orvelle/ui/controls/window_test_util.cc
      ${PROJECT_SOURCE_DIR}/kit/ui/views/widget/widget_test_util.cc
    LIBS orvelle_ui_toolbar
    LABELS e2e
    ENV GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
    TIMEOUT 120)
endif()

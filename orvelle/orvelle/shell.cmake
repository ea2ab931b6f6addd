# The application shell: command ids and updater, notification and usage
# event tables, and (as their dependencies land) the main runner, main loop,
# process object, profiles, single-instance guard, first run and hotkeys.
add_library(orvelle_shell_tables STATIC
  ${CMAKE_CURRENT_LIST_DIR}/command_ids.cc
  ${CMAKE_CURRENT_LIST_DIR}/command_updater.cc
  ${CMAKE_CURRENT_LIST_DIR}/enabled_commands.cc
  ${CMAKE_CURRENT_LIST_DIR}/usage_event_text.cc
)

orvelle_test(orvelle_shell_tables_unittests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/command_updater_unittest.cc
    ${CMAKE_CURRENT_LIST_DIR}/usage_event_text_unittest.cc
  LIBS orvelle_shell_tables)

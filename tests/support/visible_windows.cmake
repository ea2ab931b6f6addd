# The visible window lists of the desktop tools, with windows coming and
# going on the test display.
orvelle_test(support_visible_windows_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/visible_windows_test.cc
  LIBS orvelle_test_program orvelle_test_x_client_handle X11::X11
  LABELS e2e
  TIMEOUT 120)

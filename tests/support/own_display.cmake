# The display and artifact folder each test run gets (scripts/own-display).
orvelle_test(support_own_display_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/own_display_test.cc
  LABELS unit
  TIMEOUT 120)

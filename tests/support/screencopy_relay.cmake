# The Wayland relay that lets the screen-cast portal of a test session copy
# frames on a machine without a GPU (scripts/with-portal).
add_library(orvelle_test_screencopy_relay_core STATIC ${CMAKE_CURRENT_LIST_DIR}/screencopy_relay.cc)
add_executable(orvelle_test_screencopy_relay ${CMAKE_CURRENT_LIST_DIR}/screencopy_relay_main.cc)
target_link_libraries(orvelle_test_screencopy_relay PRIVATE orvelle_test_screencopy_relay_core)
set_target_properties(orvelle_test_screencopy_relay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
orvelle_test(support_screencopy_relay_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/screencopy_relay_unittest.cc
  LIBS orvelle_test_screencopy_relay_core)

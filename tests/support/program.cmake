# The real program run as a child process, its log read back, and the
# start-up fixture the whole-program tests share.
add_library(orvelle_test_program STATIC
  ${CMAKE_CURRENT_LIST_DIR}/log_reading.cc
  ${CMAKE_CURRENT_LIST_DIR}/private_display.cc
  ${CMAKE_CURRENT_LIST_DIR}/program_process.cc
  ${CMAKE_CURRENT_LIST_DIR}/program_test.cc
  ${CMAKE_CURRENT_LIST_DIR}/x_keymap.cc
)
target_link_libraries(orvelle_test_program PUBLIC orvelle_test_desktop orvelle_test_saved_login orvelle_test_services GTest::gtest)

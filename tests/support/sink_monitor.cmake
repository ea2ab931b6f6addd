# What plays on a sink of the test's PulseAudio, read from its monitor.
pkg_check_modules(TEST_SINK_MONITOR_DEPS REQUIRED IMPORTED_TARGET libpulse-simple)
add_library(orvelle_test_sink_monitor STATIC ${CMAKE_CURRENT_LIST_DIR}/sink_monitor.cc)
target_link_libraries(orvelle_test_sink_monitor PUBLIC PkgConfig::TEST_SINK_MONITOR_DEPS)

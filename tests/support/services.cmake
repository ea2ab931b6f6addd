# Helpers that start the local site and the RTMP ingest for a test.
pkg_check_modules(TEST_SERVICES_DEPS REQUIRED IMPORTED_TARGET libsoup-3.0 glib-2.0 gio-2.0)
add_library(orvelle_test_services STATIC
  ${CMAKE_CURRENT_LIST_DIR}/child_process.cc
  ${CMAKE_CURRENT_LIST_DIR}/comment_client.cc
  ${CMAKE_CURRENT_LIST_DIR}/ingest_process.cc
  ${CMAKE_CURRENT_LIST_DIR}/phone_sender.cc
  ${CMAKE_CURRENT_LIST_DIR}/site_process.cc
)
target_link_libraries(orvelle_test_services PUBLIC PkgConfig::TEST_SERVICES_DEPS nlohmann_json::nlohmann_json)
# The site binary must be built before tests that start it.
add_dependencies(orvelle_test_services orvelle-site)

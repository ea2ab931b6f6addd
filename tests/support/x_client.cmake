# A plain X program window for capture tests, and its handle for tests.
find_package(X11 REQUIRED)
add_executable(orvelle_test_x_client ${CMAKE_CURRENT_LIST_DIR}/test_x_client_main.cc)
target_link_libraries(orvelle_test_x_client PRIVATE X11::X11)
set_target_properties(orvelle_test_x_client PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

add_library(orvelle_test_x_client_handle STATIC ${CMAKE_CURRENT_LIST_DIR}/test_x_client.cc)
target_link_libraries(orvelle_test_x_client_handle PUBLIC orvelle_test_services)
add_dependencies(orvelle_test_x_client_handle orvelle_test_x_client)

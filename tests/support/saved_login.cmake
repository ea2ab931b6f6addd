# A saved login of the demo user, for tests that run the whole program.
add_library(orvelle_test_saved_login STATIC ${CMAKE_CURRENT_LIST_DIR}/saved_login.cc)
target_link_libraries(orvelle_test_saved_login PUBLIC orvelle_test_services)

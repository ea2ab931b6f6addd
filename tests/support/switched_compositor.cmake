# A compositor a test switches on and off while programs run.
add_library(orvelle_test_switched_compositor STATIC
  ${CMAKE_CURRENT_LIST_DIR}/switched_compositor.cc
)
find_package(X11 REQUIRED)
target_link_libraries(orvelle_test_switched_compositor PUBLIC orvelle_test_program PRIVATE X11::X11)

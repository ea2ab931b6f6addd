# A long live session through the running program, sampling its memory and
# CPU; run by hand under a display (scripts/bench).
if(NOT TARGET orvelle_main OR NOT TARGET orvelle_secret OR NOT TARGET orvelle_test_services)
  return()
endif()
add_executable(soak_bench ${CMAKE_CURRENT_LIST_DIR}/soak_bench.cc)
target_link_libraries(soak_bench PRIVATE orvelle_test_program nlohmann_json::nlohmann_json)
add_dependencies(soak_bench orvelle orvelle_main orvelle_secret orvelle-site)

# An admin burst of comments through the running program, with the comment
# tab hidden and shown; run by hand under a display (scripts/bench).
if(NOT TARGET orvelle_main OR NOT TARGET orvelle_secret OR NOT TARGET orvelle_test_services)
  return()
endif()
add_executable(room_burst_bench ${CMAKE_CURRENT_LIST_DIR}/room_burst_bench.cc)
target_link_libraries(room_burst_bench PRIVATE orvelle_test_program kit_base kit_sql nlohmann_json::nlohmann_json)
add_dependencies(room_burst_bench orvelle orvelle_main orvelle_secret orvelle-site)

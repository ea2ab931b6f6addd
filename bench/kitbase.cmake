# The kit's posting benchmark beside raw GLib; lands in build/bench/ and gets
# a short smoke run in the test suite (--quick), so it keeps building.
add_executable(message_loop_bench ${CMAKE_CURRENT_LIST_DIR}/message_loop_bench.cc)
target_link_libraries(message_loop_bench PRIVATE kit_base)
set_target_properties(message_loop_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
add_test(NAME message_loop_bench_smoke COMMAND message_loop_bench --quick)
set_tests_properties(message_loop_bench_smoke PROPERTIES LABELS unit TIMEOUT 60)

add_executable(overlay_bench ${CMAKE_CURRENT_LIST_DIR}/overlay_bench.cc)
target_link_libraries(overlay_bench PRIVATE orvelle_danmaku_qina orvelle_danmaku_qina_test_support)
# A short run: both overlay threads of a pane under a burst, in every test
# run, and the workload of the thread sanitizer run (scripts/sanitize).
add_test(NAME overlay_bench_smoke COMMAND overlay_bench 1)
set_tests_properties(overlay_bench_smoke PROPERTIES LABELS unit TIMEOUT 120)

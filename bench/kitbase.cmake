# The kit's posting benchmark beside raw GLib; lands in build/bench/ and gets
# a short smoke run in the test suite (--quick), so it keeps building.
add_executable(message_loop_bench ${CMAKE_CURRENT_LIST_DIR}/message_loop_bench.cc)
target_link_libraries(message_loop_bench PRIVATE kit_base)
add_test(NAME message_loop_bench_smoke COMMAND message_loop_bench --quick)
set_tests_properties(message_loop_bench_smoke PROPERTIES LABELS unit TIMEOUT 60)

# Text drawing and measuring: the program's renderer against the canvas's
# own path.
add_executable(text_render_bench ${CMAKE_CURRENT_LIST_DIR}/text_render_bench.cc)
target_link_libraries(text_render_bench PRIVATE kit_gfx)
add_test(NAME text_render_bench_smoke COMMAND text_render_bench --quick)
set_tests_properties(text_render_bench_smoke PROPERTIES LABELS unit TIMEOUT 60)

# Filtering and scrolling long lists: the pinyin name search and the grid
# view's pooled scrolling.
add_executable(list_filter_bench ${CMAKE_CURRENT_LIST_DIR}/list_filter_bench.cc)
target_link_libraries(list_filter_bench PRIVATE orvelle_shell_utils orvelle_ui_containers)
add_test(NAME list_filter_bench_smoke COMMAND list_filter_bench --quick)
set_tests_properties(list_filter_bench_smoke PROPERTIES LABELS unit TIMEOUT 60)

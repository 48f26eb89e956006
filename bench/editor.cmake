# The editor's handlers on a started state: cell load, register, canvas repaint, palette bar.
add_executable(editor_bench ${CMAKE_CURRENT_LIST_DIR}/editor_bench.cpp)
target_link_libraries(editor_bench PRIVATE zelkin_state toolkit benchmark::benchmark_main)

# The core's hot paths: colour matching, the sheet file, and the surface operations.
add_executable(core_bench ${CMAKE_CURRENT_LIST_DIR}/core_bench.cpp)
target_link_libraries(core_bench PRIVATE sheetcore benchmark::benchmark_main)

# One block's conversion, and the batch command over a picture of many blocks.
add_executable(convert_bench ${CMAKE_CURRENT_LIST_DIR}/convert_bench.cpp)
target_link_libraries(convert_bench PRIVATE convertcore batchcommands benchmark::benchmark)

# The extractor's copy against a plain cp of the same file.
add_executable(extract_bench ${CMAKE_CURRENT_LIST_DIR}/extract_bench.cpp)
target_link_libraries(extract_bench PRIVATE extractcore benchmark::benchmark)

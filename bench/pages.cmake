# The property pages' previews: the Graphics sample recomputed on every click and trackbar move,
# and one stock preview drawing.
add_executable(bench_pages ${CMAKE_CURRENT_LIST_DIR}/pages_bench.cpp)
target_link_libraries(bench_pages PRIVATE vem_ui_preview benchmark::benchmark_main)

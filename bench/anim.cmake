brawler_bench(anim SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/anim_bench.cpp DEPS engine_anim)

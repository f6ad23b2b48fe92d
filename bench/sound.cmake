brawler_bench(sound SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/sound_bench.cpp DEPS brawler_app)

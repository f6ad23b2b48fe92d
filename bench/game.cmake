brawler_bench(game SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/game_bench.cpp DEPS brawler_app)

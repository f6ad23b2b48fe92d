brawler_bench(ai SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ai_bench.cpp
              DEPS game_core game_combat game_player game_ai game_arena game_presentation game_services)

brawler_bench(combat SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/combat_bench.cpp
              DEPS game_core game_combat game_player game_ai game_arena game_presentation game_services)

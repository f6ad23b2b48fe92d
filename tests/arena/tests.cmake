# Traps, props and pickups: the shipped prefabs driven against fighters built by the combat tests' template.
brawler_test(game_arena arena DEPS brawler_app engine_reflect game_core game_combat game_player game_ai game_arena
             game_presentation game_services)
if(TARGET test_game_arena)
  target_sources(test_game_arena PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../combat/CombatFixture.cpp)
endif()

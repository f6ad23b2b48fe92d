brawler_test(game_player player DEPS brawler_app engine_reflect engine_input engine_ui game_core game_combat game_player game_ai
             game_arena game_presentation game_services)
# The fighters come from the combat tests' fixture.
if(TARGET test_game_player)
  target_sources(test_game_player PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../combat/CombatFixture.cpp)
endif()

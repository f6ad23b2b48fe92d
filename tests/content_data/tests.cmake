# The shipped ability, fighter, enemy and character data, loaded with every type the app registers.
brawler_test(content_data content_data DEPS brawler_app game_core)
# The fight tests build fighters with the combat tests' code-made template.
if(TARGET test_content_data)
  target_sources(test_content_data PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../combat/CombatFixture.cpp)
  target_link_libraries(test_content_data PRIVATE engine_reflect game_combat game_player game_ai game_arena
                                                  game_presentation game_services)
endif()

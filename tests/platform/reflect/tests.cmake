brawler_test(engine_reflect platform/reflect DEPS engine_reflect)

# Loads everything under assets/ with every game type registered (lint/RegisterAll.cpp).
set(lint_deps engine_reflect engine_scene engine_storage)
foreach(lib game_core game_services game_combat game_player game_ai game_arena game_presentation game_flow game_ui
            engine_physics engine_nav engine_anim engine_render engine_audio engine_input engine_ui engine_ads)
  if(TARGET ${lib})
    list(APPEND lint_deps ${lib})
  endif()
endforeach()
brawler_test(asset_lint platform/reflect/lint DEPS ${lint_deps})

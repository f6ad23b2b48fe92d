brawler_test(game_combat combat DEPS brawler_app engine_reflect game_core game_combat game_player game_ai game_arena game_presentation
             game_services)

# The arena's rooms: layouts grown from the shipped templates, combat rooms and waves.
brawler_test(game_rooms rooms DEPS brawler_app engine_reflect engine_scene engine_nav engine_audio engine_render engine_ui game_arena game_presentation)

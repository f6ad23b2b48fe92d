# The shipped ability, fighter, enemy and character data, loaded with every type the app registers.
brawler_test(content_data content_data DEPS brawler_app game_core)

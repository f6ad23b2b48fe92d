brawler_test(game_ui ui DEPS brawler_app)

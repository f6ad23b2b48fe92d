brawler_test(game_flow flow DEPS brawler_app)

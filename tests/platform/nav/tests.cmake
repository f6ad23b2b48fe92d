brawler_test(engine_nav platform/nav DEPS engine_nav brawler_recast)

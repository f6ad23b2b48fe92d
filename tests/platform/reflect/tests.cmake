brawler_test(engine_reflect platform/reflect DEPS engine_reflect)

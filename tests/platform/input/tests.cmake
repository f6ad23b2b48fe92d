brawler_test(engine_input platform/input DEPS engine_input)

brawler_test(engine_physics platform/physics DEPS engine_physics)

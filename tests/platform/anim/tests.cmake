brawler_test(engine_anim platform/anim DEPS engine_anim)

brawler_test(engine_audio platform/audio DEPS engine_audio)

find_package(SDL2 REQUIRED)
brawler_test(engine_input platform/input DEPS engine_input SDL2::SDL2)

brawler_bench(arena SOURCES arena_bench.cpp DEPS engine_nav engine_physics)

brawler_bench(nav SOURCES nav_bench.cpp DEPS engine_nav brawler_recast)

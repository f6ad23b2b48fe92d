# A chain reaction of explosive props beside a group of fighters, beside bare Bullet stepping the same bodies.
brawler_bench(arena SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/arena_bench.cpp DEPS brawler_app)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_ARENA_BULLET REQUIRED IMPORTED_TARGET bullet)
target_link_libraries(bench_arena PRIVATE PkgConfig::BENCH_ARENA_BULLET)

brawler_bench(physics SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/physics_bench.cpp DEPS engine_physics)
# The bare side of the comparison calls Bullet directly.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_BULLET REQUIRED IMPORTED_TARGET bullet)
target_link_libraries(bench_physics PRIVATE PkgConfig::BENCH_BULLET)

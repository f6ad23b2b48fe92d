brawler_bench(ragdoll SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ragdoll_bench.cpp DEPS engine_physics)
# The bare side of the comparison calls Bullet directly.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_RAGDOLL_BULLET REQUIRED IMPORTED_TARGET bullet)
target_link_libraries(bench_ragdoll PRIVATE PkgConfig::BENCH_RAGDOLL_BULLET)

# Navigation over a grown arena: a full bake of ten rooms, and one room added to a mesh that stands.
brawler_bench(rooms SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/rooms_bench.cpp DEPS engine_nav engine_physics)

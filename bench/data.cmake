# Loading every shipped asset, and copying a 300-object prefab, each beside its bare cost.
brawler_bench(data SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/data_bench.cpp DEPS brawler_app)

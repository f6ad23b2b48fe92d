pkg_check_modules(BENCH_OPENAL REQUIRED IMPORTED_TARGET openal)
brawler_bench(audio SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/audio_bench.cpp DEPS engine_audio PkgConfig::BENCH_OPENAL)
target_compile_definitions(bench_audio PRIVATE BRAWLER_ASSET_DIR="${BRAWLER_ASSETS}")

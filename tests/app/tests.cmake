# The game's entry point: its command line, the binary's end on a stop signal,
# and the sandbox rendered under a display.
brawler_test(app app DEPS brawler_app)
target_compile_definitions(test_app PRIVATE BRAWLER_BINARY="$<TARGET_FILE:brawler>")
add_dependencies(test_app brawler)

# Loads everything under assets/ with every type the game registers (app/RegisterAllTypes).
brawler_test(asset_lint app/lint DEPS brawler_app)

# Frames really drawn; skipped where no window can open. Leaks inside the GL driver
# are suppressed by library (tests/support/lsan.supp).
file(GLOB app_display_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/display/*.cpp)
add_executable(test_app_display ${app_display_sources})
find_package(PkgConfig REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
target_link_libraries(test_app_display PRIVATE test_support GTest::gtest_main brawler_app PkgConfig::STB)
gtest_discover_tests(test_app_display DISCOVERY_TIMEOUT 120 PROPERTIES ENVIRONMENT "${BRAWLER_TEST_ENV}")

# The command line itself: a short sandbox run by the bot ends with its summary line.
add_test(NAME app_autoplay_sandbox_summary
         COMMAND brawler --headless --autoplay --scene sandbox --seed 3 --max-seconds 5
                 --data-dir ${CMAKE_BINARY_DIR}/tests/app-autoplay-data)
set_tests_properties(app_autoplay_sandbox_summary PROPERTIES PASS_REGULAR_EXPRESSION
  "\nautoplay: levels_won=[0-9]+ kills=[0-9]+ deaths=[0-9]+ coins=[0-9]+ frames=[0-9]+ mean_ms=[0-9.]+ worst_ms=[0-9.]+\n$")

# Renderer state, maths and materials: no window needed.
brawler_test(engine_render platform/render DEPS engine_render)

# Frames really drawn through OpenGL. They skip when no window can be opened. Leaks
# inside the GL driver are suppressed by library (tests/support/lsan.supp).
file(GLOB render_draw_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/render/draw/*.cpp)
add_executable(test_engine_render_draw ${render_draw_sources})
find_package(SDL2 REQUIRED)  # the F12 test feeds the window a key press
target_link_libraries(test_engine_render_draw PRIVATE test_support GTest::gtest_main engine_render SDL2::SDL2)
gtest_discover_tests(test_engine_render_draw DISCOVERY_TIMEOUT 120 PROPERTIES ENVIRONMENT "${BRAWLER_TEST_ENV}")

# The app renders the showcase and saves its last frame; skipped where no window can open.
add_test(NAME app_showcase_screenshot
         COMMAND brawler --scene showcase --frames 20 --screenshot ${CMAKE_CURRENT_BINARY_DIR}/showcase.png
                 --data-dir ${CMAKE_CURRENT_BINARY_DIR}/showcase-data)
# The game itself unloads the GL driver before the leak check can name it: no leak check here.
set_tests_properties(app_showcase_screenshot PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0"
                     PASS_REGULAR_EXPRESSION "Screenshot saved to .*showcase.png"
                     SKIP_REGULAR_EXPRESSION "a screenshot needs a window")

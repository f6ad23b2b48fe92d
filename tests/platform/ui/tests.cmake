find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(UI_TEST_IMGUI REQUIRED IMPORTED_TARGET imgui)

# Widgets, layout and pointer routing, headless.
brawler_test(engine_ui platform/ui DEPS engine_ui engine_input PkgConfig::UI_TEST_IMGUI)

# A canvas drawn through OpenGL into a real window; skips when none can be opened.
# Leaks inside the GL driver are suppressed by library (tests/support/lsan.supp).
file(GLOB ui_draw_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/ui/draw/*.cpp)
add_executable(test_engine_ui_draw ${ui_draw_sources})
target_include_directories(test_engine_ui_draw PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform/ui)
target_link_libraries(test_engine_ui_draw PRIVATE test_support GTest::gtest_main engine_ui engine_input engine_render
                                                  OpenGL::GL PkgConfig::STB)
target_compile_definitions(test_engine_ui_draw PRIVATE BRAWLER_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
gtest_discover_tests(test_engine_ui_draw DISCOVERY_TIMEOUT 120 PROPERTIES ENVIRONMENT "${BRAWLER_TEST_ENV}")

# Widgets loaded from data, once field reflection is in the engine.
if(TARGET engine_reflect)
  file(GLOB ui_data_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/platform/ui/reflect/*.cpp)
  add_executable(test_engine_ui_data ${ui_data_sources})
  target_include_directories(test_engine_ui_data PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform/ui)
  target_link_libraries(test_engine_ui_data PRIVATE test_support GTest::gtest_main engine_ui engine_input engine_reflect)
  gtest_discover_tests(test_engine_ui_data DISCOVERY_TIMEOUT 120)
endif()

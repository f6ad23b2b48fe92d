find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(UI_TEST_IMGUI REQUIRED IMPORTED_TARGET imgui)
brawler_test(engine_ui platform/ui DEPS engine_ui engine_input SDL2::SDL2 OpenGL::GL PkgConfig::STB
             PkgConfig::UI_TEST_IMGUI)
if(TARGET test_engine_ui)
  target_compile_definitions(test_engine_ui PRIVATE BRAWLER_TEST_OUTPUT_DIR="${CMAKE_BINARY_DIR}/test-output")
endif()

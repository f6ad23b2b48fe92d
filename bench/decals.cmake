# 200 live decals drawn by the renderer's decal pass beside bare OpenGL drawing the
# same 200 quads, and the heap cost of stamping a decal; needs a display (xvfb-run).
find_package(SDL2 REQUIRED)
find_package(GLEW REQUIRED)
find_package(OpenGL REQUIRED)
brawler_bench(decals SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/decals_bench.cpp DEPS engine_render SDL2::SDL2 GLEW::GLEW
              OpenGL::GL)

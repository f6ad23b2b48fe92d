# Drawing 200 fighters' worth of primitives through the renderer beside bare OpenGL
# draws of the same meshes; needs a display (run under xvfb-run for Mesa's software rasteriser).
find_package(SDL2 REQUIRED)
find_package(GLEW REQUIRED)
find_package(OpenGL REQUIRED)
brawler_bench(render SOURCES render_bench.cpp DEPS engine_render SDL2::SDL2 GLEW::GLEW OpenGL::GL)

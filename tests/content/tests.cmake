# The shipped fighter content: the template, its controller and clips, loaded from assets/.
brawler_test(content content DEPS brawler_app)

# The fighter drawn through OpenGL (Mesa under Xvfb); skips where no window can open.
file(GLOB content_draw_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/content/draw/*.cpp)
add_executable(test_content_draw ${content_draw_sources} ${CMAKE_CURRENT_SOURCE_DIR}/content/ContentFixture.cpp)
target_link_libraries(test_content_draw PRIVATE test_support GTest::gtest_main brawler_app)
target_include_directories(test_content_draw PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/content)
target_compile_definitions(test_content_draw PRIVATE BRAWLER_SHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
gtest_discover_tests(test_content_draw DISCOVERY_TIMEOUT 120 PROPERTIES ENVIRONMENT "${BRAWLER_TEST_ENV}")

# The checked-in template, clips and controller are what the generator writes.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  add_test(NAME content_generated_fighter_up_to_date
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/animgen/animgen.py --check)
endif()

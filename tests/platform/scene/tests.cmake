brawler_test(engine_scene platform/scene DEPS engine_scene engine_reflect engine_storage game_services brawler_app)

# The app leaves the menu's saved options and progress in --data-dir when it ends.
set(app_data_dir ${CMAKE_BINARY_DIR}/app_data_run)
add_test(NAME app_data_dir_cleared COMMAND ${CMAKE_COMMAND} -E rm -rf ${app_data_dir})
add_test(NAME app_menu_run_saves COMMAND brawler --headless --frames 5 --data-dir ${app_data_dir})
add_test(NAME app_saved_files_exist COMMAND ${CMAKE_COMMAND} -E cat ${app_data_dir}/Options_0.pso
                                            ${app_data_dir}/Options_6.pso ${app_data_dir}/Progress_4.pso)
set_tests_properties(app_data_dir_cleared PROPERTIES FIXTURES_SETUP app_data_clean)
set_tests_properties(app_menu_run_saves PROPERTIES FIXTURES_REQUIRED app_data_clean FIXTURES_SETUP app_data)
set_tests_properties(app_saved_files_exist PROPERTIES FIXTURES_REQUIRED app_data)

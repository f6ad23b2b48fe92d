brawler_test(engine_storage platform/storage DEPS engine_storage engine_reflect)

# The game itself on a data folder of broken saves and preferences.
add_test(NAME app_survives_broken_saves
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/broken_saves_run.py $<TARGET_FILE:brawler>)

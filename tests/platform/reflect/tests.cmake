brawler_test(engine_reflect platform/reflect DEPS engine_reflect)

# Loads everything under assets/ with every type the app registers (platform/app/RegisterAllTypes).
brawler_test(asset_lint platform/reflect/lint DEPS brawler_app)

# The bot plays the sandbox headless, as `brawler --headless --autoplay --scene sandbox` does.
brawler_test(autoplay autoplay DEPS brawler_app)

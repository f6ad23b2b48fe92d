# The bot plays the sandbox, the arena and the level flow headless, as `brawler --headless --autoplay` does.
brawler_test(autoplay autoplay DEPS brawler_app game_arena)

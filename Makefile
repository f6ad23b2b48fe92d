# The README's two commands: `make run` and `make test`.
.PHONY: all deps build run test fuzz fuzz-build bench soak clean

JOBS ?= $(shell nproc)

all: build

deps:
	@./scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

# Opens the game window on the sandbox (until the menu leads into the game); with
# no display, the bot fights the sandbox headless.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  ./build/release/bin/brawler; \
	else \
	  echo "No display found: running the headless demo"; \
	  ./build/release/bin/brawler --headless --autoplay --scene sandbox --seed 1 --max-seconds 120; \
	fi

test: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)
	@xvfb-run -a -s "-screen 0 1280x720x24" ctest --preset debug -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-build
	@./scripts/run-fuzzers build/fuzz/bin $(FUZZ_TEST_SECONDS)

# The file readers under libFuzzer (ASan and UBSan), each for FUZZ_SECONDS; a crash
# leaves its input in build/fuzz/crashes/ to be added to fuzz/regressions/.
FUZZ_SECONDS ?= 300
FUZZ_TEST_SECONDS ?= 15
fuzz: deps fuzz-build
	@./scripts/run-fuzzers build/fuzz/bin $(FUZZ_SECONDS)

fuzz-build:
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)

bench: build
	@./scripts/run-benchmarks build/release/bin build/bench/results.json

# The bot plays ten levels on twenty seeds, SOAK_JOBS at a time (default: every core), and
# writes build/soak/report.json and build/soak/balance.png; any error line fails it.
soak: build
	@./scripts/soak

clean:
	rm -rf build

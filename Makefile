# Orvinel — the two everyday commands are `make play` and `make test`.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
SOAK_MINUTES ?= 5
# The soak runs the sanitizer build when `make asan` has made one, else the release build.
PREFIX ?= /usr/local
SOAK_BUILD ?= $(if $(wildcard build-asan/bin/game),build-asan,build)

.PHONY: deps configure build game-data play test install bench asan fuzz soak clean

deps:
	@tools/deps.sh

build/build.ninja: CMakeLists.txt CMakePresets.json
	cmake --preset release

configure: deps build/build.ninja

build: configure
	cmake --build build -j $(JOBS)

game-data: build
	cmake --build build --target game-data -j $(JOBS)

play: game-data
	@tools/play.sh

test: game-data
	ctest --test-dir build --output-on-failure -j $(JOBS)
	build/bin/gamedata check build/game
	@build/bin/gamedata routes build/game > build/routes.txt || { cat build/routes.txt; exit 1; }
	@tail -1 build/routes.txt

# The program, the game folder, the launcher entry, icons and metainfo under PREFIX.
install: game-data
	cmake --install build --prefix $(PREFIX)

bench: configure
	cmake --build build --target benchmarks -j $(JOBS)
	@for b in build/bin/bench_*; do [ -x "$$b" ] && "$$b"; done
	@python3 bench/startup_memory.py --game build/bin/game --game-dir build/game
	@bench/desktop_idle.sh build/bin/game build/game

asan: deps
	cmake --preset asan
	cmake --build build-asan -j $(JOBS)
	cmake --build build-asan --target game-data -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

fuzz: deps
	cmake --preset fuzz
	cmake --build build-fuzz -j $(JOBS)
	python3 tools/fuzz.py --build build-fuzz --seconds $(FUZZ_SECONDS) --jobs $(JOBS)

soak: game-data
	python3 tools/soak.py --build $(SOAK_BUILD) --minutes $(SOAK_MINUTES) --jobs $(JOBS)

clean:
	rm -rf build build-debug build-asan build-fuzz

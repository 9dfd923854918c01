# Thin wrapper around the CMake presets. `make run` plays the game, `make test` runs the tests.
JOBS ?= $(shell nproc)
ARGS ?=
# How long each fuzz target runs in `make fuzz`.
FUZZ_SECONDS ?= 30

FORMAT_FILES = $$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp')

.PHONY: deps deps-checks build run dev test test-clang tidy fuzz bench assets format format-check clean \
        web serve-web test-web

deps:
	@bash scripts/install-deps.sh

# clang, clang-tidy, clang-format and the fuzzer runtime, for the checks below.
deps-checks:
	@bash scripts/install-deps.sh --checks

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build
	./build/glimora $(ARGS)

# A test build (developer tools loaded, `--dev COMMAND` available) in build-debug/.
dev: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug -j $(JOBS)

test: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS) --timeout 300

# The same tests built with clang (warnings are errors there too).
test-clang: deps deps-checks
	cmake --preset clang >/dev/null
	cmake --build --preset clang -j $(JOBS)
	cd build-clang && ctest --output-on-failure -j $(JOBS) --timeout 300

# The bugprone and performance checks of .clang-tidy over src/, on the clang build's commands.
tidy: deps deps-checks
	cmake --preset clang >/dev/null
	run-clang-tidy -quiet -p build-clang -j $(JOBS) "$(CURDIR)/src/"

# Builds the libFuzzer targets of tests/fuzz with clang and runs each for FUZZ_SECONDS.
fuzz: deps deps-checks
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	bash tests/fuzz/run.sh build-fuzz $(FUZZ_SECONDS)

bench: deps
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	bash bench/run.sh

assets:
	bash tools/assets.sh

format:
	clang-format -i $(FORMAT_FILES)

# Fails when a file is not formatted as `make format` would leave it.
format-check: deps-checks
	clang-format --dry-run --Werror $(FORMAT_FILES)

# The browser version: build-web/ holds the page; its C libraries are built once per version
# into a cache outside the clone (scripts/web-deps.sh).
web:
	@bash scripts/install-deps.sh emscripten
	@prefix=$$(JOBS=$(JOBS) bash scripts/web-deps.sh) && \
	  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web/cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
	    -DGLIMORA_TESTS=OFF -DGLIMORA_WEB_PREFIX="$$prefix" >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build build-web/cmake -j $(JOBS)

serve-web:
	python3 web/serve.py build-web

test-web: web
	bash tests/web/run.sh

clean:
	rm -rf build build-debug build-asan build-bench build-clang build-fuzz build-web

# Thin wrapper around the CMake presets. `make run` plays the game, `make test` runs the tests.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps build run dev test bench assets format clean web serve-web test-web

deps:
	@bash scripts/install-deps.sh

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

bench: deps
	cmake --preset bench >/dev/null
	cmake --build --preset bench -j $(JOBS)
	bash bench/run.sh

assets:
	bash tools/assets.sh

format:
	clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp')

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
	rm -rf build build-debug build-asan build-bench build-web

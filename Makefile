# Thin wrapper around the CMake presets. `make run` plays the game, `make test` runs the tests.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps build run dev test bench assets format clean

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

clean:
	rm -rf build build-debug build-asan build-bench

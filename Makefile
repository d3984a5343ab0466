# Shortcuts over the CMake build. `make run` lists every file of the working
# directory with totals and ends with status 0; `make run ARGS="'*.TXT' -2400"`
# passes other arguments; `make test` builds and runs every test.
BUILD ?= build
# Quoted, so that the shell running the recipe leaves the pattern to xfertime.
ARGS ?= '*.*' -s
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/xfertime $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

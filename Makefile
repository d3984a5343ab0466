# Shortcuts over the CMake build. `make run` builds the program alone (no
# GoogleTest, no test) and lists every file of the working directory with
# totals, ending with status 0; `make run ARGS="'*.TXT' -2400"` passes other
# arguments; `make test` builds what the tests need and runs every test.
#
# Both use one build directory. A first `make run` configures it without the
# tests; `make test` turns them on, which adds the test programs and leaves the
# program's own objects as they are, and a later `make run` keeps the tests
# configured but builds only the program. `make PRINT_DIRECTORY=1 ...` shows
# make's "Entering directory" lines.
BUILD ?= build
# Quoted, so that the shell running the recipe leaves the pattern to xfertime.
ARGS ?= '*.*' -s
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

ifndef PRINT_DIRECTORY
MAKEFLAGS += --no-print-directory
endif

CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all build program run test clean

all: build

# The program alone, configuring the build directory without the tests only
# when it has not been configured yet.
program:
	@test -f $(BUILD)/CMakeCache.txt || $(CONFIGURE) -DXFERTIME_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target xfertime

# A configuration with the tests that fails (GoogleTest missing) is put back to
# one without them, so that `make run` still builds the program afterwards.
build:
	$(CONFIGURE) -DXFERTIME_TESTS=ON || { $(CONFIGURE) -DXFERTIME_TESTS=OFF >/dev/null; exit 1; }
	cmake --build $(BUILD) -j $(JOBS)

run: program
	./$(BUILD)/xfertime $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)

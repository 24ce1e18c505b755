# Build and test entry points. `make run` builds the Release engine and starts it in console
# mode; `make test` builds everything and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Clang produces a noticeably faster engine here; fall back to the default compiler.
CXX_CHOICE := $(shell command -v clang++ >/dev/null 2>&1 && echo clang++ || echo c++)
# Further CMake settings for every build directory, e.g. CMAKE_FLAGS=-DTAVIK_WERROR=ON.
CMAKE_FLAGS ?=

.PHONY: all run test test-debug test-sanitize perft bench format format-check clean

all: $(BUILD)/Makefile
	cmake --build $(BUILD) -j$(JOBS)

$(BUILD)/Makefile:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=$(CXX_CHOICE) \
	  $(CMAKE_FLAGS)

run: all
	./$(BUILD)/tavik

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# The same tests in a Debug build: assertions on, among them the position check after every
# make, unmake and null move.
test-debug:
	cmake -S . -B $(BUILD)-debug -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=$(CXX_CHOICE) \
	  $(CMAKE_FLAGS)
	cmake --build $(BUILD)-debug -j$(JOBS)
	ctest --test-dir $(BUILD)-debug --output-on-failure -j$(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIK_SANITIZE=ON \
	  -DTAVIK_NATIVE=OFF -DCMAKE_CXX_COMPILER=$(CXX_CHOICE) $(CMAKE_FLAGS)
	cmake --build $(BUILD)-sanitize -j$(JOBS)
	ctest --test-dir $(BUILD)-sanitize --output-on-failure -j$(JOBS)

# Every count of tests/data/perft.epd through the engine's own "perft" command.
perft: all
	scripts/perft.sh ./$(BUILD)/tavik tests/data/perft.epd

bench: all
	./$(BUILD)/tavik bench

SOURCES = $$(git ls-files '*.cpp' '*.h')
format:
	clang-format -i $(SOURCES)

# Fails, naming the files, when a tracked source differs from its clang-format layout.
format-check:
	clang-format --dry-run --Werror $(SOURCES)

clean:
	rm -rf $(BUILD) $(BUILD)-debug $(BUILD)-sanitize

# Build and test entry points. `make run` builds the Release engine and starts it in console
# mode; `make test` builds everything and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Clang produces a noticeably faster engine here; fall back to the default compiler.
CXX_CHOICE := $(shell command -v clang++ >/dev/null 2>&1 && echo clang++ || echo c++)

.PHONY: all run test test-sanitize perft bench format clean

all: $(BUILD)/Makefile
	cmake --build $(BUILD) -j$(JOBS)

$(BUILD)/Makefile:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=$(CXX_CHOICE)

run: all
	./$(BUILD)/tavik

test: all
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize:
	cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIK_SANITIZE=ON \
	  -DTAVIK_NATIVE=OFF -DCMAKE_CXX_COMPILER=$(CXX_CHOICE)
	cmake --build $(BUILD)-sanitize -j$(JOBS)
	ctest --test-dir $(BUILD)-sanitize --output-on-failure -j$(JOBS)

# Every count of tests/data/perft.epd through the engine's own "perft" command.
perft: all
	scripts/perft.sh ./$(BUILD)/tavik tests/data/perft.epd

bench: all
	./$(BUILD)/tavik bench

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize

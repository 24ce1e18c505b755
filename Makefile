# Build and test entry points. `make run` builds the Release engine and starts it in console
# mode; `make test` builds everything and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Clang produces a noticeably faster engine here; fall back to the default compiler.
CXX_CHOICE := $(shell command -v clang++ >/dev/null 2>&1 && echo clang++ || echo c++)
# Further CMake settings for every build directory, e.g. CMAKE_FLAGS=-DTAVIK_WERROR=ON.
CMAKE_FLAGS ?=

.PHONY: all run test test-debug test-sanitize perft bench web web-serve web-bench format format-check clean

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

# The web page: the engine built with Emscripten as WebAssembly for a Web Worker, with the
# board page, in $(WEB_BUILD)/site. Debian's Emscripten finds its JavaScript parser (node-acorn)
# through NODE_PATH when Node.js is not Debian's own.
WEB_BUILD ?= build-web
WEB_ENV := NODE_PATH=/usr/share/nodejs

web: $(WEB_BUILD)/Makefile
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j$(JOBS)
	web/build-site.sh $(WEB_BUILD)

$(WEB_BUILD)/Makefile:
	@command -v emcmake >/dev/null 2>&1 || { echo "make web needs Emscripten (apt-get install emscripten)"; exit 1; }
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DTAVIK_TESTS=OFF -DTAVIK_NATIVE=OFF

# Serves the page on http://localhost:8080/ (PORT=... for another port).
web-serve: web
	node web/serve.mjs $(WEB_BUILD)/site $(or $(PORT),8080)

# The WebAssembly engine's bench under Node.js, for comparison with `make bench`. Node.js must
# not offer fetch: the loader of Debian's Emscripten would fetch the .wasm file by its path.
web-bench: web
	node --no-experimental-fetch $(WEB_BUILD)/tavik.js bench

SOURCES = $$(git ls-files '*.cpp' '*.h')
format:
	clang-format -i $(SOURCES)

# Fails, naming the files, when a tracked source differs from its clang-format layout.
format-check:
	clang-format --dry-run --Werror $(SOURCES)

clean:
	rm -rf $(BUILD) $(BUILD)-debug $(BUILD)-sanitize $(WEB_BUILD)

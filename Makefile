# Build and test entry points. `make run` builds the Release engine and starts it in console
# mode; `make test` builds everything and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Clang produces a noticeably faster engine here; fall back to the default compiler.
CXX_CHOICE := $(shell command -v clang++ >/dev/null 2>&1 && echo clang++ || echo c++)
# Further CMake settings for every build directory, e.g. CMAKE_FLAGS=-DTAVIK_WERROR=ON.
CMAKE_FLAGS ?=

.PHONY: all run test test-debug test-sanitize test-tsan perft bench profile-build web web-serve web-bench format format-check clean

# `make EXE=<name> [CXX=<compiler>]` (as testing frameworks such as OpenBench build engines):
# the Release engine with nothing but make and the compiler, with the Release build's flags,
# into ./<name>; no tests. The objects go to a folder of their own for each compiler.
ifdef EXE
ifeq ($(origin CXX),default)
  CXX := $(CXX_CHOICE)
endif
# In the CMake build's order (main, the library's files sorted, the platform layer): g++'s
# link-time optimisation then generates the same code.
EXE_SOURCES := frontend/main.cpp $(filter-out frontend/main.cpp,$(sort $(wildcard base/*.cpp \
  board/*.cpp movegen/*.cpp eval/*.cpp search/*.cpp book/*.cpp frontend/*.cpp))) \
  base/platform/posix.cpp
# The endgame tables when the compiler finds libfathom, as in the CMake build.
EXE_SYZYGY := $(shell printf '\043include <tbprobe.h>\nint main() {}\n' | \
  $(CXX) -x c++ - -lfathom -o /dev/null 2>/dev/null && echo yes)
ifneq ($(EXE_SYZYGY),yes)
  EXE_SOURCES := $(filter-out search/tablebase.cpp,$(EXE_SOURCES))
endif
EXE_OBJ_DIR := $(BUILD)-exe/$(notdir $(CXX))
EXE_OBJECTS := $(EXE_SOURCES:%.cpp=$(EXE_OBJ_DIR)/%.o)
EXE_LTO := $(if $(findstring clang,$(shell $(CXX) --version 2>/dev/null)),-flto=thin,-flto=auto -fno-fat-lto-objects)
EXE_CXXFLAGS := -std=c++17 -O3 -DNDEBUG $(EXE_LTO) -Wall -Wextra -Wformat=2 -Wformat-security \
  -march=native -fno-pie -I.
EXE_LDFLAGS := -O3 -DNDEBUG $(EXE_LTO) -no-pie
ifeq ($(EXE_SYZYGY),yes)
  EXE_CXXFLAGS += -DTAVIK_SYZYGY
  EXE_LIBS := -lfathom
endif

all: $(EXE)

$(EXE): $(EXE_OBJECTS)
	$(CXX) $(EXE_LDFLAGS) $(EXE_OBJECTS) $(EXE_LIBS) -o $@

$(EXE_OBJ_DIR)/%.o: %.cpp
	@mkdir -p $(dir $@)
	$(CXX) $(EXE_CXXFLAGS) -MMD -MP -c $< -o $@

-include $(EXE_OBJECTS:.o=.d)
else
all: $(BUILD)/Makefile
	cmake --build $(BUILD) -j$(JOBS)
endif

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

# The tests of searches on several threads and of the shared table, built with
# ThreadSanitizer: any report it makes fails them (its exit status).
test-tsan:
	cmake -S . -B $(BUILD)-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIK_TSAN=ON \
	  -DTAVIK_NATIVE=OFF -DCMAKE_CXX_COMPILER=$(CXX_CHOICE) $(CMAKE_FLAGS)
	cmake --build $(BUILD)-tsan -j$(JOBS) --target tavik tavik_tests
	ctest --test-dir $(BUILD)-tsan --output-on-failure -j$(JOBS) -R 'Threads|TTTest'

# Every count of tests/data/perft.epd and of the Chess960 positions of tests/data/perft960.epd
# through the engine's own "perft" command.
perft: all
	scripts/perft.sh ./$(BUILD)/tavik tests/data/perft.epd
	scripts/perft.sh ./$(BUILD)/tavik tests/data/perft960.epd

bench: all
	./$(BUILD)/tavik bench

# A profile-guided engine in $(BUILD)-pgo/tavik: built instrumented, trained on the bench and
# a perft, then rebuilt with the profile it recorded (in the same folder, where gcc looks for
# each object's profile by the object's path). Clang needs llvm-profdata to merge it.
PGO_DIR := $(abspath $(BUILD)-pgo)
ifeq ($(CXX_CHOICE),clang++)
  PGO_MERGE := $(shell command -v llvm-profdata 2>/dev/null || ls /usr/bin/llvm-profdata-* 2>/dev/null | tail -1)
  PGO_GEN := -fprofile-instr-generate=$(PGO_DIR)/profile/%p.profraw
  PGO_USE := -fprofile-instr-use=$(PGO_DIR)/profile/merged.profdata
else
  PGO_GEN := -fprofile-generate=$(PGO_DIR)/profile
  PGO_USE := -fprofile-use=$(PGO_DIR)/profile -fprofile-partial-training
endif

profile-build:
	@if [ "$(CXX_CHOICE)" = clang++ ] && [ -z "$(PGO_MERGE)" ]; then \
	  echo "make profile-build needs llvm-profdata (apt-get install llvm)"; exit 1; fi
	rm -rf $(PGO_DIR)
	cmake -S . -B $(PGO_DIR) -DCMAKE_BUILD_TYPE=Release -DTAVIK_TESTS=OFF \
	  -DCMAKE_CXX_COMPILER=$(CXX_CHOICE) -DCMAKE_CXX_FLAGS="$(PGO_GEN)" $(CMAKE_FLAGS)
	cmake --build $(PGO_DIR) -j$(JOBS) --target tavik
	cd $(PGO_DIR) && ./tavik bench >/dev/null && printf 'xboard\nperft 5\nquit\n' | ./tavik >/dev/null
	if [ "$(CXX_CHOICE)" = clang++ ]; then \
	  $(PGO_MERGE) merge -o $(PGO_DIR)/profile/merged.profdata $(PGO_DIR)/profile/*.profraw; fi
	cmake -S . -B $(PGO_DIR) -DCMAKE_CXX_FLAGS="$(PGO_USE)"
	cmake --build $(PGO_DIR) -j$(JOBS) --target tavik
	$(PGO_DIR)/tavik bench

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
	rm -rf $(BUILD) $(BUILD)-debug $(BUILD)-sanitize $(BUILD)-pgo $(BUILD)-exe $(WEB_BUILD)

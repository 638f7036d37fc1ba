# Front door of the project. `make demo` and `make test` work on a fresh Debian 12 machine.

BUILD_DIR   ?= build
BUILD_TYPE  ?= Release
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=

# ccache: reuse objects across clones and build folders; the framework's core uses __DATE__.
export CCACHE_SLOPPINESS ?= time_macros,include_file_mtime,include_file_ctime
export CCACHE_BASEDIR    ?= $(CURDIR)
export CCACHE_NOHASHDIR  ?= 1

.PHONY: all deps configure build test test-model demo bench asan tsan rtsan screenshots install install-library tesselon uninstall clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# Both test executables: the GUI tests run under displays of their own (Xvfb), so they run
# in CI too: one display per parallel test, handed out by CTest, so no two tests share a
# mouse pointer. The model tests take no display.
test: build
	cd $(BUILD_DIR) && $(CURDIR)/scripts/with-xvfb.sh --displays $(JOBS) \
		sh -c 'ctest --output-on-failure -j $(JOBS) --resource-spec-file "$$VGK_DISPLAY_SPEC"'

# The model tests alone (build/tests/vgk_model_tests: the sound side and the models, linked
# with vgk_model alone): builds them and what they need (not vgk_core, the plug-ins or the
# GUI tests) and runs them with no display at all.
test-model: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target vgk_model_tests
	cd $(BUILD_DIR) && env -u DISPLAY ctest --output-on-failure -j $(JOBS) -L model

# Only what the demo runs: the VST3 module it renders through and the three tools it calls.
DEMO_TARGETS := VGK3_VST3 vgk_demo vgk_demolib vgk_render

demo: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(DEMO_TARGETS)
	tools/demo/run-demo.sh $(BUILD_DIR)

# Under a display of its own, with the demo content (the sample editor's rows are the demo
# library's); arguments for the benchmark go in BENCH_ARGS, e.g. BENCH_ARGS=--benchmark_filter=Riff.
bench: build
	documents=$$(tools/demo/prepare-documents.sh $(BUILD_DIR)) && \
		VGK_DOCUMENTS_DIR="$$documents" scripts/with-xvfb.sh $(BUILD_DIR)/bench/vgk_bench $(BENCH_ARGS)

# Every snapshot subject at 1x and 2x (English, Chinese in screenshots/zh, French in screenshots/fr) into
# $(BUILD_DIR)/screenshots, with the demo content.
screenshots: build
	tools/snapshot/make-screenshots.sh $(BUILD_DIR)

# For the current user, no root: the VST3 bundle into ~/.vst3 and the VST2 module into
# ~/.vst, where Linux hosts look; install-library first generates the demo library into the
# Documents folder and writes the settings naming it (never over a library already set up).
# uninstall removes exactly what they installed. Both build only what they install (the two
# modules, and the content tool install-library runs), not the tests and tools.
INSTALL_TARGETS := VGK3_VST3 VGK3_VST

install: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(INSTALL_TARGETS)
	scripts/user-install.sh install $(BUILD_DIR)

install-library: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(INSTALL_TARGETS) vgk_install_content
	scripts/user-install.sh install --library $(BUILD_DIR)

# Tesselon, the stand-alone host, and the probe it opens modules with: build/host/Tesselon.
tesselon: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target Tesselon tesselon_probe

uninstall:
	scripts/user-install.sh uninstall

# The same tests under AddressSanitizer with UndefinedBehaviorSanitizer, or ThreadSanitizer.
asan:
	$(MAKE) test BUILD_DIR=build-asan BUILD_TYPE=Debug CMAKE_FLAGS="-DVGK_SANITIZE=address -DVGK_BUILD_BENCH=OFF"

tsan:
	$(MAKE) test BUILD_DIR=build-tsan BUILD_TYPE=RelWithDebInfo CMAKE_FLAGS="-DVGK_SANITIZE=thread -DVGK_BUILD_BENCH=OFF"

# The tests with the real-time sanitizer's runtime: every allocation-counted audio-path scope
# runs as a real-time context (allocation, locks, blocking calls and I/O stop the test).
rtsan:
	RTSAN_OPTIONS="$${RTSAN_OPTIONS:-halt_on_error=true}" \
	$(MAKE) test BUILD_DIR=build-rtsan BUILD_TYPE=RelWithDebInfo CMAKE_FLAGS="-DVGK_RTSAN=ON -DVGK_BUILD_BENCH=OFF"

clean:
	rm -rf build build-asan build-tsan build-rtsan build-fuzz

# Thin front end over CMake: `make run` starts the calculator, `make test`
# builds everything and runs every test, `make bench` runs the benchmarks,
# `make web` builds the page (build-web/timerrechner.html) and `make
# web-test` tests it in each browser engine it finds.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test bench web web-trixie web-test clean

all: build

build:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --parallel $(JOBS)

run: build
	@$(BUILD)/timerrechner

# Without GoogleTest the build says what to install, and there is nothing
# to run.
test: build
	@if [ -f $(BUILD)/tests-unavailable.txt ]; then cat $(BUILD)/tests-unavailable.txt >&2; exit 1; fi
	ctest --test-dir $(BUILD) --output-on-failure --parallel $(JOBS)

# Benchmarks, in an optimised build of their own.
bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTIMERRECHNER_BENCH=ON -DTIMERRECHNER_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build-bench --parallel $(JOBS)
	./build-bench/bench/timerrechner_bench $(BENCH_FLAGS)

# The page, with Emscripten (Debian: emscripten). The browser test compares
# it with the console program built above. With TRIXIE=1 the page is built
# with Debian 13's Emscripten as well (web-trixie, in a Debian 13 of its
# own; needs root and debootstrap), and web-test tests both.
WEB_BUILD ?= build-web
TRIXIE_BUILD ?= build-web-trixie
TRIXIE ?=
web:
	@command -v emcmake >/dev/null || { echo "make web: needs Emscripten: install the Debian package emscripten" >&2; exit 2; }
	emcmake cmake -S . -B $(WEB_BUILD) -DTIMERRECHNER_PROGRAM=$(abspath $(BUILD))/timerrechner \
		-DTIMERRECHNER_TRIXIE_PAGE=$(if $(TRIXIE),$(abspath $(TRIXIE_BUILD))/timerrechner.html) $(CMAKE_FLAGS)
	cmake --build $(WEB_BUILD) --parallel $(JOBS)
	@echo "The page: $(WEB_BUILD)/timerrechner.html, built with Emscripten $$(cat $(WEB_BUILD)/emscripten-version.txt)"

web-trixie:
	tools/web-build-trixie.sh $(TRIXIE_BUILD)

# Without a browser engine the build says what to install, and there is
# nothing to run. WEB_TEST_FLAGS are handed to ctest (say, -R view to run
# only the view's tests).
WEB_TEST_FLAGS ?=
web-test: build web $(if $(TRIXIE),web-trixie)
	@if [ -f $(WEB_BUILD)/web-tests-unavailable.txt ]; then cat $(WEB_BUILD)/web-tests-unavailable.txt >&2; exit 1; fi
	ctest --test-dir $(WEB_BUILD) --output-on-failure --no-tests=error --parallel $(JOBS) $(WEB_TEST_FLAGS)

# Every build folder: these targets', CI's and the tools' (build-*).
clean:
	rm -rf -- $(sort $(BUILD) $(WEB_BUILD) $(TRIXIE_BUILD) build $(wildcard build-*/))

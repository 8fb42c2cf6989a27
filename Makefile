# Two entry points do everything on a fresh Debian 12 machine:
#   make run   install packages, build, start the stand-in services and the tool
#   make test  install packages, build, run every test (and the UI monkey for a minute)
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
# Rebuilds reuse earlier compiles where ccache is installed (it is not required).
CCACHE := $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
CMAKE_FLAGS += -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE)
endif

FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run test monkey soak package bench sanitize fuzz check-windows format clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR)

run: build
	@bash scripts/run.sh $(BUILD_DIR)

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 600
	@bash scripts/monkey.sh $(BUILD_DIR)/bin/orlo-devserver 60

# The seeded UI monkey under the address and undefined-behaviour sanitizers (build-monkey/):
# one minute with the fixed seed, or ten with random seeds.
monkey: build
	@bash scripts/monkey.sh $(BUILD_DIR)/bin/orlo-devserver 60

soak: build
	@bash scripts/monkey.sh $(BUILD_DIR)/bin/orlo-devserver 120 random 5

# Debian packages into $(BUILD_DIR)/packages (see cmake/OrloPackaging.cmake).
package: build
	@cmake --build $(BUILD_DIR) --target package

bench: build
	@bash scripts/bench.sh $(BUILD_DIR)

sanitize: deps
	@bash scripts/sanitize.sh

# libFuzzer targets of every parser, FUZZ_SECONDS each, in FUZZ_DIR (scripts/fuzz.sh).
fuzz: deps
	@bash scripts/fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

check-windows: configure
	@bash scripts/check-windows.sh $(BUILD_DIR)

format:
	@git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	@rm -rf $(BUILD_DIR)

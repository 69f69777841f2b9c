# Two commands do everything on a fresh Debian 12 machine: `make run` and `make test`.
SHELL := /bin/bash
.ONESHELL:
.SHELLFLAGS := -euo pipefail -c

ROOT        := $(CURDIR)
RELEASE_DIR := build/release
TEST_DIR    := build/test
FUZZ_DIR    := build/fuzz
GATEWAY     := $(RELEASE_DIR)/gateway/fnos-gateway
TEST_GATEWAY:= $(TEST_DIR)/gateway/fnos-gateway
JOBS        ?= $(shell nproc)

.PHONY: all bootstrap web build test test-cpp lint-web test-web test-e2e run bench fuzz fuzz-smoke clean

all: build

bootstrap:
	scripts/bootstrap

web: bootstrap
	cd web && npm run build

build: web
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target fnos-gateway

# The test build runs under AddressSanitizer and UndefinedBehaviorSanitizer;
# browser tests drive that same executable.
test: web
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFNOS_SANITIZE=ON -DFNOS_TESTS=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	# Side by side: the process tests spend much of their time waiting on deadlines, the linter
	# keeps one core busy. Each step's output comes out whole when it ends (-O).
	$(MAKE) --no-print-directory -j 2 -O test-cpp lint-web
	$(MAKE) --no-print-directory test-web test-e2e
	$(MAKE) --no-print-directory fuzz-smoke

test-cpp:
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

# Zero warnings: a warning left alone today hides the next one.
lint-web:
	cd web && npm run lint

test-web:
	cd web && npm run typecheck && npm test

test-e2e:
	FNOS_GATEWAY_BIN=$(ROOT)/$(TEST_GATEWAY) node web/e2e/run.mjs

run: build
	scripts/run-dev $(GATEWAY)

bench: build
	bench/run

# -O1 and line tables only: about a tenth less compile time than -O2 -g, and a crash's stack
# still names file and line.
FUZZ_CMAKE := CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DFNOS_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO='-O1 -gline-tables-only -DNDEBUG'

fuzz: bootstrap
	$(FUZZ_CMAKE)
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	tests/fuzz/run $(FUZZ_DIR) $${FUZZ_SECONDS:-60}

# A short run of every fuzz target, replaying the regression inputs first. The seed is fixed
# so that a test run explores the same inputs every time; `make fuzz` explores freely.
# Only the fuzz targets are built, and the targets run side by side (tests/fuzz/run).
fuzz-smoke: bootstrap
	$(FUZZ_CMAKE)
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz-targets
	FUZZ_SEED=$${FUZZ_SEED:-1} tests/fuzz/run $(FUZZ_DIR) $${FUZZ_SMOKE_SECONDS:-10}

clean:
	rm -rf build web/dist

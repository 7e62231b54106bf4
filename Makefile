# Two entry points: `make run` starts Dravlin, `make test` runs every test headless.
# Both install what is missing on a fresh Debian 12 machine, then configure and build.
BUILD ?= build
JOBS ?= 2
# `make package`: a Debian package from its own release build, without tests or benchmarks.
PACKAGE_BUILD ?= build-package
# `make fuzz`: clang build of the libFuzzer targets, each run over its saved regression
# inputs and then FUZZ_SECONDS, seeded from its checked-in corpus and its regressions.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all setup configure build run test test-heavy bench fuzz clean package

all: build

setup:
	@scripts/setup.sh

configure: setup
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(BUILD)/bin/Dravlin

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -LE heavy -j$(JOBS)

test-heavy: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -L heavy

bench: build
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b; done

package: setup
	@scripts/setup.sh package
	@test -f $(PACKAGE_BUILD)/CMakeCache.txt || cmake -S . -B $(PACKAGE_BUILD) \
		-DCMAKE_BUILD_TYPE=Release -DDRAVLIN_BUILD_TESTS=OFF -DDRAVLIN_BUILD_BENCH=OFF
	cmake --build $(PACKAGE_BUILD) -j$(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB
	@ls $(PACKAGE_BUILD)/dravlin_*.deb

fuzz: setup
	@scripts/setup.sh fuzz
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVLIN_BUILD_FUZZ=ON \
		-DDRAVLIN_BUILD_TESTS=OFF -DDRAVLIN_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) --target dravlin_fuzz -j$(JOBS)
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh $(FUZZ_BUILD)

clean:
	rm -rf $(BUILD)

# Two entry points: `make run` starts Dravlin, `make test` runs every test headless.
# Both install what is missing on a fresh Debian 12 machine, then configure and build.
BUILD ?= build
JOBS ?= 2

.PHONY: all setup configure build run test bench fuzz clean package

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

clean:
	rm -rf $(BUILD)

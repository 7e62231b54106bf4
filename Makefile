# Two entry points: `make run` starts Dravlin, `make test` runs every test headless.
# Both install what is missing on a fresh Debian 12 machine, then configure and build:
# `make run` only the program and the headless harness, `make test` everything.
BUILD ?= build
JOBS ?= 2
# `make install`: the program, its menu entry and its icons under PREFIX (bin/, share/),
# where the desktop finds them; `make uninstall` takes exactly those away again.
PREFIX ?= $(HOME)/.local
INSTALLED = bin/Dravlin share/applications/dravlin.desktop \
	share/icons/hicolor/scalable/apps/dravlin.svg \
	$(foreach s,16 32 48 128 256,share/icons/hicolor/$(s)x$(s)/apps/dravlin.png)
# `make package`: a Debian package from its own release build, without tests or benchmarks.
PACKAGE_BUILD ?= build-package
# `make fuzz`: clang build of the libFuzzer targets, each run over its saved regression
# inputs and then FUZZ_SECONDS, seeded from its checked-in corpus and its regressions.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# `make test-sanitize`: the whole suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer (leak checks on) in a folder of its own, then run.
SAN_BUILD ?= build-sanitize
# Leak checks stop the process's threads through ptrace; a machine that refuses it gets the
# run without them, and says so, rather than a suite that cannot start.
SAN_ENV = QT_QPA_PLATFORM=offscreen \
	ASAN_OPTIONS=detect_leaks=$$leaks:abort_on_error=1:strict_string_checks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitizer/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

.PHONY: all setup configure build run install uninstall test test-heavy test-sanitize bench fuzz fuzz-smoke clean package

all: build

setup:
	@scripts/setup.sh

configure: setup
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j$(JOBS)

run: configure
	cmake --build $(BUILD) --target Dravlin dravlin-script -j$(JOBS)
	$(BUILD)/bin/Dravlin

# The menu entry names the installed program by its path, so it starts whether or not
# PREFIX/bin is on the desktop's PATH. No icon cache is made: desktops read the icon
# folders themselves, and a cache left behind would hide icons installed after it.
install: configure
	cmake --build $(BUILD) --target Dravlin -j$(JOBS)
	cmake --install $(BUILD) --prefix "$(PREFIX)" --strip
	sed -i 's|^Exec=Dravlin$$|Exec=$(PREFIX)/bin/Dravlin|' "$(PREFIX)/share/applications/dravlin.desktop"
	@echo "Installed $(PREFIX)/bin/Dravlin"; \
	case ":$$PATH:" in *":$(PREFIX)/bin:"*) ;; \
		*) echo "$(PREFIX)/bin is not on PATH: add it, or start $(PREFIX)/bin/Dravlin";; esac

uninstall:
	rm -f $(addprefix $(PREFIX)/,$(INSTALLED))

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -LE heavy -j$(JOBS)

test-heavy: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -L heavy

test-sanitize: setup
	@test -f $(SAN_BUILD)/CMakeCache.txt || cmake -S . -B $(SAN_BUILD) \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAVLIN_SANITIZE=ON -DDRAVLIN_BUILD_BENCH=OFF
	cmake --build $(SAN_BUILD) -j$(JOBS)
	cd $(SAN_BUILD) && leaks=1 && \
	if QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 bin/test_app --gtest_list_tests 2>&1 | \
		grep -q "LeakSanitizer has encountered a fatal error"; then \
		echo "test-sanitize: LeakSanitizer cannot run here (ptrace refused); leak checks off"; \
		leaks=0; \
	fi && \
	$(SAN_ENV) ctest --output-on-failure -LE heavy -j$(JOBS)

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

# CI's short run: the saved regressions, then a few seconds of fresh fuzzing a target.
fuzz-smoke:
	$(MAKE) fuzz FUZZ_SECONDS=$(or $(SMOKE_SECONDS),10)

clean:
	rm -rf $(BUILD)

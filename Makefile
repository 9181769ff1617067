# The two commands a fresh machine needs: `make run` and `make test`.
BUILD ?= build
JOBS ?= 2

.PHONY: all bootstrap configure build run test bench clean fuzz test-sanitize package demo

all: build

bootstrap:
	bash scripts/bootstrap

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja

configure: $(BUILD)/build.ninja

build: bootstrap configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/mistrova

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/bench/mistrova-bench

# The Debian package: $(BUILD)/mistrova_<version>_<arch>.deb (CPack).
package: build
	cmake --build $(BUILD) --target package

# Every fuzz target for FUZZ_SECONDS (default 60) each, built with clang in
# build-fuzz; see fuzz/run.sh.
fuzz: bootstrap
	bash fuzz/run.sh

# The unit tests and the corpus replays built with AddressSanitizer and
# UBSan (g++) in their own folder; any finding fails the test.
SANITIZE_BUILD ?= build-sanitize
test-sanitize: bootstrap
	bash fuzz/test-sanitize.sh $(SANITIZE_BUILD)

# The wallet on local nodes with funded accounts, a token and a mint, in a
# throw-away home; everything stops when the window closes (scripts/demo.mjs).
demo: build
	bash scripts/demo $(BUILD)

clean:
	rm -rf $(BUILD)

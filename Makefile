# The two commands a fresh machine needs: `make run` and `make test`.
BUILD ?= build
JOBS ?= 2

.PHONY: all bootstrap configure build run test bench clean package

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
	cd $(BUILD) && ctest --output-on-failure -j 1

bench: build
	./$(BUILD)/bench/mistrova-bench

# The Debian package: $(BUILD)/mistrova_<version>_<arch>.deb (CPack).
package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD)

# make run   build and start Trelvic on the embedded demo database
# make test  build with sanitizers and run every test

JOBS ?= $(shell nproc)
RELEASE := build/release
TESTDIR := build/test

.PHONY: deps build run test clean

deps:
	@tools/install-deps

build: deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVK_TESTS=OFF
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	$(RELEASE)/bin/trelvic

test: deps
	cmake -S . -B $(TESTDIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTVK_SANITIZE=ON
	cmake --build $(TESTDIR) -j $(JOBS)
	ctest --test-dir $(TESTDIR) --output-on-failure -j $(JOBS)

clean:
	rm -rf build

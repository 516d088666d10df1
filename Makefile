# make run   build and start Trelvic on the embedded demo database
# make test  build with sanitizers and run every test
# make fuzz  build the fuzz targets with clang and run each for FUZZ_SECONDS (default 60);
#            an input that breaks a property is left as build/fuzz/crash-<target>-*: mend
#            the fault and add the input to fuzz/corpus/<target>/

JOBS ?= $(shell nproc)
# Tests wait on windows and workers much of their time, so twice as many run side by side.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) * 2 )))
RELEASE := build/release
TESTDIR := build/test
FUZZDIR := build/fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := tnsnames xml treefile scriptindex oldscriptindex sqltext bindscanner settings

.PHONY: deps build run test fuzz clean

deps:
	@tools/install-deps

build: deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVK_TESTS=OFF
	cmake --build $(RELEASE) -j $(JOBS)

run: build
	$(RELEASE)/bin/trelvic

# Line tables only (-g1): the sanitizers' reports keep their file and line, and linking and
# the build folder shrink by half. Each phase prints its time.
test: deps
	@t0=$$(date +%s); \
	cmake -S . -B $(TESTDIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTVK_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 || exit 1; \
	t1=$$(date +%s); \
	cmake --build $(TESTDIR) -j $(JOBS) || exit 1; \
	t2=$$(date +%s); \
	ctest --test-dir $(TESTDIR) --output-on-failure -j $(TEST_JOBS); rc=$$?; \
	t3=$$(date +%s); \
	echo "make test: configure $$((t1 - t0)) s, build $$((t2 - t1)) s, tests $$((t3 - t2)) s"; \
	exit $$rc

fuzz:
	cmake -S . -B $(FUZZDIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVK_TESTS=OFF -DTVK_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZDIR) -j $(JOBS) --target fuzzers
	@failed=""; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZDIR)/corpus/$$t; \
	  echo "== $$t"; \
	  ASAN_OPTIONS=detect_leaks=0 $(FUZZDIR)/fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	    -artifact_prefix=$(FUZZDIR)/crash-$$t- $(FUZZDIR)/corpus/$$t fuzz/corpus/$$t || failed="$$failed $$t"; \
	done; \
	if [ -n "$$failed" ]; then echo "properties broken in:$$failed"; exit 1; fi

clean:
	rm -rf build

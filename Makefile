# Two commands set up everything on a fresh Debian 12 machine:
#   make run    build and start the game
#   make test   build and run the whole test suite
BUILD ?= build
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory
PLAYDIR = $(BUILD)/play

.PHONY: all deps configure build run test test-tsan bench check-solve fuzz clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

# The game starts in a folder that holds the help pages; c4.ini and dropstone.txt are written there.
run: build
	@mkdir -p $(PLAYDIR)
	@cp resources/help2.htm resources/dstutorial.htm resources/dropstone.css $(PLAYDIR)/
	@if [ -x $(BUILD)/frontend/dropstone ]; then \
	  cd $(PLAYDIR) && ../frontend/dropstone; \
	else \
	  $(BUILD)/tools/dropstone-analyse --help; \
	  echo; echo "Sample: the position 4453 searched for 1 second"; \
	  cd $(PLAYDIR) && ../tools/dropstone-analyse --time 1 4453; \
	fi

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS) -LE slow

# The turns tests and the parallel search under ThreadSanitizer (also part of make test); their
# trees are $(BUILD)/tsan and $(BUILD)/tsan-engine.
test-tsan: build
	@cd $(BUILD) && ctest --output-on-failure -L tsan

# The medium benchmark sets, solved and checked against their published results.
check-solve: build
	@cd $(BUILD) && ctest --output-on-failure -L slow

# The libFuzzer targets, built with clang in $(BUILD)/fuzz and run FUZZSECONDS each.
FUZZSECONDS ?= 60
fuzz: deps
	@scripts/install-deps fuzz
	@cmake -S . -B $(BUILD)/fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DDROPSTONE_FUZZ=ON \
	  -DDROPSTONE_FUZZ_SECONDS=$(FUZZSECONDS) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD)/fuzz -j$(JOBS) --target fuzzers
	@cmake --build $(BUILD)/fuzz --target fuzz

bench: build
	@cd $(BUILD) && ./tools/dropstone-analyse --bench
	@if [ -x $(BUILD)/bench/engine-bench ]; then $(BUILD)/bench/engine-bench; fi

clean:
	rm -rf $(BUILD)

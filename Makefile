# The two everyday commands: `make run` and `make test`. Both install missing Debian packages first.
JOBS    ?= $(shell nproc)
DEBUG   := build/debug
RELEASE := build/release
FUZZ    := build/fuzz
FUZZ_SECONDS ?= 60
# Extra arguments for the host, e.g. make run ARGS="--screenshots /tmp/shots".
ARGS ?=

.PHONY: deps run test bench fuzz fuzz-run demo clean

deps:
	@bash deps/install.sh

$(RELEASE)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

run: deps $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j$(JOBS)
	@if [ -x $(RELEASE)/bin/talvenor-host ]; then \
	  $(RELEASE)/bin/talvenor-demo --if-missing || echo "Starting without the demo data."; \
	  $(RELEASE)/bin/talvenor-host $(ARGS); \
	else \
	  echo "The host program is not built yet."; \
	fi

test: deps
	cmake -S . -B $(DEBUG) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALVENOR_SANITIZE=ON -DTALVENOR_BENCH=OFF
	cmake --build $(DEBUG) -j$(JOBS)
	cd $(DEBUG) && ctest --output-on-failure -j$(JOBS)

bench: deps $(RELEASE)/build.ninja
	cmake --build $(RELEASE) -j$(JOBS)
	@for b in $(RELEASE)/bin/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done; true

# libFuzzer targets, built with clang; `make fuzz-run` runs each for FUZZ_SECONDS.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVENOR_FUZZ=ON -DTALVENOR_BENCH=OFF
	cmake --build $(FUZZ) --target fuzzers -j$(JOBS)

fuzz-run: fuzz
	@for f in $(FUZZ)/bin/fuzz_*; do echo "== $$f"; mkdir -p $(FUZZ)/corpus/$$(basename $$f); \
	  $$f -max_total_time=$(FUZZ_SECONDS) -print_final_stats=0 $(FUZZ)/corpus/$$(basename $$f) || exit 1; done

# The demo database in the host's data folder; BIG=1 adds 1,000,000 shareholder lines,
# FORCE=1 replaces an existing database.
demo: deps $(RELEASE)/build.ninja
	cmake --build $(RELEASE) --target talvenor-demo -j$(JOBS)
	$(RELEASE)/bin/talvenor-demo $(if $(filter 1,$(BIG)),--big) $(if $(filter 1,$(FORCE)),--force)

clean:
	rm -rf build

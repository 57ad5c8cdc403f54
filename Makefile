# The two commands a new user needs: `make run` and `make test`.
PRESET ?= release

.PHONY: deps configure build run test asan bench clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake --preset $(PRESET) >/dev/null

build: configure
	cmake --build --preset $(PRESET)

# Until the desktop program exists, `run` shows the command-line tool generating a sequence.
run: build
	@echo "The desktop program is not built yet; here is quorvane-cli generating a 200-sample series instead."
	@echo '{"preset": 200, "pattern": [3, 11], "noise": 10, "seed": 1}' | ./build/$(PRESET)/cli/quorvane-cli generate -

test: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug
	ctest --preset debug

asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	ctest --preset asan

bench: build
	./build/$(PRESET)/bench/quorvane_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

clean:
	rm -rf build

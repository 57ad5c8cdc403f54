# The two commands a new user needs: `make run` and `make test`.
PRESET ?= release

.PHONY: deps configure build tools run test test-fast asan bench clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake --preset $(PRESET) >/dev/null

build: configure
	cmake --build --preset $(PRESET)

# The optimised tool build/release/cli/quorvane-cli, the desktop program build/release/app/quorvane
# and the Python module under build/release/python, without the tests and benchmarks.
tools: configure
	cmake --build --preset $(PRESET) --target quorvane-cli quorvane quorvane_python

# Builds only the desktop program and starts it; without a display it says how to run it under
# xvfb-run instead.
run: configure
	cmake --build --preset $(PRESET) --target quorvane
	./build/$(PRESET)/app/quorvane

test: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug
	ctest --preset debug

# The same build, then every test but the long randomised sweeps (label `slow`), the run of the
# real program under Xvfb (label `display`) and the one-node Slurm (label `cluster`): the check to
# run after each change.
test-fast: deps
	cmake --preset debug >/dev/null
	cmake --build --preset debug
	ctest --preset debug -LE "slow|display|cluster"

asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan
	ctest --preset asan

bench: build
	./build/$(PRESET)/bench/quorvane_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

clean:
	rm -rf build

#!/usr/bin/env bash
# Developer entry point: ./dev.sh test | tsan | build | bench | run [-- args...] | fuzz [fuzzer...]
set -euo pipefail
cd "$(dirname "$0")"

jobs=$(nproc 2>/dev/null || echo 4)

configure() {  # configure <dir> <cmake args...>
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

# Builds the tests with sanitizers into build/test and runs every test (the
# benchmarks are built and run by ./dev.sh bench).
cmd_test() {
  scripts/install-deps --tests
  configure build/test -DCMAKE_BUILD_TYPE=Debug -DTONDREL_SANITIZE=ON -DTONDREL_WERROR=ON \
    -DTONDREL_BENCHMARKS=OFF \
    -DTONDREL_LINE_TABLES="${TONDREL_LINE_TABLES:-OFF}"
  cmake --build build/test -j "$jobs"
  ln -sf build/test/compile_commands.json compile_commands.json
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  ctest --test-dir build/test --output-on-failure -j "$jobs" --timeout 600 || rerun_tracer_crashes build/test
}

# LeakSanitizer's tracer at times crashes ("Tracer caught signal 11") while it
# stops the threads of a test binary that has just passed every test, most
# often one that ran Mesa's threads on a loaded machine. When every failure of
# the run is such a crash, those tests run once more; any other failure fails.
rerun_tracer_crashes() {
  local dir=$1
  local failed crashed
  failed=$(wc -l < "$dir/Testing/Temporary/LastTestsFailed.log")
  crashed=$(grep -c "LeakSanitizer has encountered a fatal error" "$dir/Testing/Temporary/LastTest.log" || true)
  if [ "$failed" -eq 0 ] || [ "$crashed" -lt "$failed" ]; then return 1; fi
  echo "dev.sh: LeakSanitizer's tracer crashed after $failed test run(s); running them again"
  ctest --test-dir "$dir" --rerun-failed --output-on-failure -j "$jobs" --timeout 600
}

# Builds the tests with ThreadSanitizer into build/tsan and runs them (the
# libraries marked single-threaded are left out); the first report fails the
# run. TONDREL_LINE_TABLES=ON, in both lanes, keeps only line tables as debug
# information.
cmd_tsan() {
  scripts/install-deps --tests
  configure build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONDREL_TSAN=ON -DTONDREL_BENCHMARKS=OFF \
    -DTONDREL_LINE_TABLES="${TONDREL_LINE_TABLES:-OFF}"
  cmake --build build/tsan -j "$jobs"
  export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan.supp}
  ctest --test-dir build/tsan --output-on-failure -j "$jobs" --timeout 600
}

# Release build of the programs alone in build/release: configured without the
# tests and benchmarks, so that it neither compiles nor needs them.
cmd_build() {
  scripts/install-deps
  configure build/release -DCMAKE_BUILD_TYPE=Release -DTONDREL_TESTS=OFF -DTONDREL_BENCHMARKS=OFF
  cmake --build build/release -j "$jobs"
}

# The benchmarks, in the same Release folder as the programs, without the tests.
cmd_bench() {
  scripts/install-deps --tests --bench
  configure build/release -DCMAKE_BUILD_TYPE=Release -DTONDREL_TESTS=OFF -DTONDREL_BENCHMARKS=ON
  cmake --build build/release -j "$jobs"
  local status=0
  while read -r name; do
    [ -n "$name" ] || continue
    echo "== $name"
    "build/release/bench/$name" "$@" || status=1
  done < build/release/bench/benchmarks.txt
  return $status
}

# Builds only the GUI program and what it links, then starts it with the
# arguments after `--` (./dev.sh run -- start -- htop). Without a display it
# runs on a virtual X server; no window manager is needed.
cmd_run() {
  cmd_build
  local gui=build/release/bin/tondrel-tty-gui
  if [ "${1:-}" = "--" ]; then shift; fi
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$gui" "$@"
  fi
  exec "$gui" "$@"
}

# Builds the fuzzers named (all of them when none is) and runs each for
# FUZZ_SECONDS; a finding fails the run and leaves its input in
# build/fuzz/artifacts/.
cmd_fuzz() {
  scripts/install-deps --tests
  # clang 19: older ones cannot compile the project against libstdc++ 12.
  CC=${FUZZ_CC:-clang-19} CXX=${FUZZ_CXX:-clang++-19} \
    configure build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTONDREL_FUZZ=ON \
    -DTONDREL_TESTS=OFF -DTONDREL_BENCHMARKS=OFF
  local targets=("$@")
  if [ ${#targets[@]} -eq 0 ]; then targets=(fuzzers); fi
  cmake --build build/fuzz --target "${targets[@]}" -j "$jobs"
  local seconds=${FUZZ_SECONDS:-60} status=0 programs=()
  if [ $# -eq 0 ]; then
    for program in build/fuzz/fuzz/*; do
      if [ -f "$program" ] && [ -x "$program" ]; then programs+=("$program"); fi
    done
  else
    for name in "$@"; do programs+=("build/fuzz/fuzz/$name"); done
  fi
  mkdir -p build/fuzz/artifacts
  # Reports name files and lines only with the symbolizer of the same release.
  export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-/usr/lib/llvm-19/bin/llvm-symbolizer}
  for program in "${programs[@]}"; do
    echo "== $program (${seconds}s)"
    # A dictionary beside the source, when there is one, gives the pieces
    # of input that random mutation rarely finds.
    local dict args=(-max_total_time="$seconds" -artifact_prefix=build/fuzz/artifacts/)
    dict=fuzz/$(basename "$program" | tr _ -).dict
    if [ -f "$dict" ]; then args+=(-dict="$dict"); fi
    "$program" "${args[@]}" || status=1
  done
  return $status
}

case "${1:-}" in
  test) shift; cmd_test "$@" ;;
  tsan) shift; cmd_tsan "$@" ;;
  build) shift; cmd_build "$@" ;;
  bench) shift; cmd_bench "$@" ;;
  run) shift; cmd_run "$@" ;;
  fuzz) shift; cmd_fuzz "$@" ;;
  *)
    echo "usage: ./dev.sh test | tsan | build | bench | run [-- args...] | fuzz [fuzzer...]" >&2
    exit 2
    ;;
esac

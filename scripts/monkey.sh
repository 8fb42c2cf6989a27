#!/usr/bin/env bash
# Builds the seeded UI monkey with the address and undefined-behaviour sanitizers in a folder of
# its own (only the monkey and the libraries it needs) and runs it offscreen.
#   scripts/monkey.sh STAND_IN SECONDS [SEED|random] [RUNS]
# STAND_IN is the orlo-devserver to run against (the normal build's). A failure prints its seed.
set -euo pipefail
cd "$(dirname "$0")/.."
stand_in=$(realpath "$1")
seconds=$2
seed=${3:-20240614}
runs=${4:-1}
dir=build-monkey

launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORLO_SANITIZE=address,undefined \
    -DORLO_BUILD_BENCHMARKS=OFF "${launcher[@]}" > /dev/null
cmake --build "$dir" --target ui_monkey

# Any report of either sanitizer ends the run with a failure. Leaks are not looked for: the
# program ends without freeing what lives as long as the process, and Qt does the same.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
export ORLO_DEVSERVER=$stand_in
export ORLO_MONKEY_SECONDS=$seconds
for ((run = 1; run <= runs; run++)); do
    this_seed=$seed
    [ "$seed" = random ] && this_seed=$(od -An -N6 -tu8 /dev/urandom | tr -d ' ')
    # The offscreen platform's notes about raising windows and grabbing the keyboard are noise.
    if ! ORLO_MONKEY_SEED=$this_seed "$dir/bin/tests/ui_monkey" --gtest_brief=1 2>&1 |
        sed -u '/This plugin does not support/d'; then
        echo "ui monkey failed with seed $this_seed (repeat: scripts/monkey.sh $1 $seconds $this_seed)" >&2
        exit 1
    fi
done

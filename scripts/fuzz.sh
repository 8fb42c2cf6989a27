#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour sanitizers) in their
# own build folder and runs each for the given seconds, starting from its seeds and the inputs of
# faults found earlier (tests/fuzz/<target>/seeds and regressions). The corpus each run grows
# stays in <build>/corpus; inputs that end a run with a fault land in <build>/findings/<target>.
# Prints per target the executions, the coverage reached (libFuzzer's cov and ft) and the
# faults found, and fails when there was any fault.
#   scripts/fuzz.sh [build folder] [seconds per target] [target...]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-60}
shift $(( $# < 2 ? $# : 2 ))
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=()
    for folder in tests/fuzz/*/; do
        [ -d "$folder/seeds" ] && targets+=("$(basename "$folder")")
    done
fi

launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
    -DORLO_FUZZ=ON -DORLO_BUILD_TESTS=OFF -DORLO_BUILD_BENCHMARKS=OFF -DORLO_WARNINGS_AS_ERRORS=OFF \
    "${launcher[@]}" > /dev/null ||
    exit 1
cmake --build "$build" --target orlo_fuzzers || exit 1

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$PWD/tests/fuzz/ubsan.supp"
summary="$build/fuzz-summary.txt"
printf '%-22s %12s %8s %8s %7s\n' target executions cov ft faults | tee "$summary"
failed=0
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    findings="$build/findings/$target"
    log="$build/logs/$target.log"
    rm -rf "$findings"  # what an earlier run found is not this run's
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    inputs=("$corpus" "tests/fuzz/$target/seeds")
    [ -d "tests/fuzz/$target/regressions" ] && inputs+=("tests/fuzz/$target/regressions")
    # Several jobs would share two cores with the rest of the machine: one process per target.
    "$build/bin/fuzz/${target}_fuzzer" -max_total_time="$seconds" -max_len=65536 \
        -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$findings/" \
        "${inputs[@]}" > "$log" 2>&1
    status=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    coverage=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)
    faults=$(find "$findings" -type f | wc -l)
    printf '%-22s %12s %8s %8s %7s\n' "$target" "${executions:-?}" \
        "$(awk '{print $2}' <<< "$coverage")" "$(awk '{print $4}' <<< "$coverage")" "$faults" |
        tee -a "$summary"
    if [ $status -ne 0 ] || [ "$faults" -ne 0 ]; then
        failed=1
        echo "  $target: exit $status, see $log and $findings" >&2
    fi
done
exit $failed

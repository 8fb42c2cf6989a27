#!/usr/bin/env bash
# Builds the threaded and parsing parts with sanitizers and runs their tests:
#   build-asan  address + undefined behaviour (the stand-in is built with them too)
#   build-tsan  thread, for the upload engine's part threads and the job's cancel path
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(orlo-devserver upload_resumable_test upload_job_test oss_transport_test oss_client_test
         service_tests crc64_test oss_utils_test core_tests devserver_storage_units)

run_suite() {
    local dir=$1 sanitizer=$2
    shift 2
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORLO_SANITIZE="$sanitizer" \
        -DORLO_BUILD_BENCHMARKS=OFF > /dev/null
    cmake --build "$dir" --target "$@"
    for target in "$@"; do
        [ "$target" = orlo-devserver ] && continue
        echo "== $target ($sanitizer)"
        ORLO_DEVSERVER="$PWD/$dir/bin/orlo-devserver" "$dir/bin/tests/$target" --gtest_brief=1
    done
}

run_suite build-asan address,undefined "${targets[@]}"
run_suite build-tsan thread orlo-devserver upload_resumable_test upload_job_test

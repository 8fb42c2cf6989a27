#!/usr/bin/env bash
# A resumed upload against a fresh one, side by side in one run on loopback, with the storing
# stand-in: for each size,
#   fresh:        orlo-devtool-cli upload of the whole file (digest, initiate, every part, complete)
#   resumed:      an upload stopped with SIGINT after about 90 % of its parts, then the same
#                 command again (the timed run): the digest comes from the digest cache, the
#                 parts already stored are listed and only the missing ones are sent
#   resumed, read again: the same with the digest cache emptied before the resume, as every
#                 resume was before there was one
# Each runs REPEAT times, alternating; the medians and the ratios to the fresh upload are
# printed. The CLI runs from a copy in the work folder, so its digest cache is the bench's own.
#
# usage: bench/resume_bench.sh [BUILD_DIR] [SIZES_MIB] [REPEAT]   (defaults: build "1024 4096" 3)
set -euo pipefail

build_dir=${1:-build}
sizes=${2:-1024 4096}
repeat=${3:-3}
devserver="$build_dir/bin/orlo-devserver"

work=$(mktemp -d)
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/bin"
cp "$build_dir/bin/orlo-devtool-cli" "$work/bin/"
cli="$work/bin/orlo-devtool-cli"
cache="$work/bin/cache"

"$devserver" --data-dir "$work/data" --platform-port 0 --storage-port 0 --quiet \
    --etag-from-crc64 > "$work/server.out" &
server_pid=$!
for _ in $(seq 100); do grep -q ready "$work/server.out" 2>/dev/null && break; sleep 0.1; done
platform=$(awk '/platform/ {print $3}' "$work/server.out")
export ORLO_ACCOUNT_SERVICE_URL=$platform ORLO_DEVELOPER_SERVICE_URL=$platform
export ORLO_STORAGE_ENDPOINT=$(awk '/storage/ {print $3}' "$work/server.out")
export ORLO_ACCOUNT=demo ORLO_PASSWORD=demo1234

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# upload FILE LOG: one upload with the CLI; prints its wall time.
upload() {
    local start end
    start=$(now)
    "$cli" upload --game 1001 --name bench-resume --retries 0 --verbose "$1" > /dev/null 2> "$2"
    end=$(now)
    echo "$start $end" | awk '{ print $2 - $1 }'
}

# interrupt FILE LOG: starts an upload and stops it with SIGINT once 90 % of the file is stored;
# prints how many parts the service then held.
interrupt() {
    "$cli" upload --game 1001 --name bench-resume --retries 0 --verbose "$1" > /dev/null 2> "$2" &
    local pid=$!
    until grep -qE '^upload: +(9[0-9]|100)\.[0-9]%' "$2" 2> /dev/null; do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.02
    done
    kill -INT "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    grep -c '^part [0-9]* sent' "$2" || true
}

for size_mib in $sizes; do
    file="$work/package-$size_mib.zip"
    head -c "$((size_mib * 1024 * 1024))" /dev/urandom > "$file"
    cat "$file" > /dev/null  # page cache
    : > "$work/fresh.txt"; : > "$work/resumed.txt"; : > "$work/reread.txt"; : > "$work/stored.txt"
    for run in $(seq "$repeat"); do
        rm -rf "$cache"
        upload "$file" "$work/fresh.log" >> "$work/fresh.txt"

        rm -rf "$cache"
        interrupt "$file" "$work/stopped.log" >> "$work/stored.txt"
        upload "$file" "$work/resumed.log" >> "$work/resumed.txt"
        grep -q '(digest from the cache)' "$work/resumed.log" ||
            { echo "the resume read the file again:"; cat "$work/resumed.log"; exit 1; }

        interrupt "$file" "$work/stopped.log" > /dev/null
        rm -rf "$cache"
        upload "$file" "$work/reread.log" >> "$work/reread.txt"
    done
    parts=$size_mib  # 1 MiB parts
    fresh=$(median < "$work/fresh.txt")
    resumed=$(median < "$work/resumed.txt")
    reread=$(median < "$work/reread.txt")
    stored=$(median < "$work/stored.txt")
    printf "resume of a %d MiB upload stopped after %d of %d parts, storing stand-in, medians of %d runs\n" \
        "$size_mib" "$stored" "$parts" "$repeat"
    awk -v fresh="$fresh" -v resumed="$resumed" -v reread="$reread" 'BEGIN {
        printf "  fresh upload:                       %6.2f s\n", fresh
        printf "  resume, digest from the cache:      %6.2f s   ratio to fresh %.2f (goal <= 0.20)\n", resumed, resumed / fresh
        printf "  resume, file read again for digest: %6.2f s   ratio to fresh %.2f\n", reread, reread / fresh
    }'
    rm -f "$file"
done

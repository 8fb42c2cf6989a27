#!/usr/bin/env bash
# The package upload against its floor, side by side in one run on loopback:
#   anchor: `openssl dgst -md5 FILE` then `curl -T FILE` to the stand-in's plain upload sink,
#           which discards what it receives
#   CLI:    orlo-devtool-cli upload (digest, initiate, 6 threads x 1 MiB parts with CRC-64,
#           complete), with its peak resident memory, against two stand-ins:
#             storing:    keeps every byte on disk, as the stand-in always does
#             discarding: checks signatures and CRC-64s like the storing one but keeps only
#                         sizes (--discard-bodies), so it does the sink's work and no more
# The stand-ins share the two cores of a small machine with the client, so storing a gigabyte
# shows in the client's wall time; the discarding one is the like-for-like comparison with the
# sink.
# Every CLI upload reads the file for its digest, as the anchor does: the CLI runs from a copy in
# the work folder, whose digest cache is emptied before each upload.
# Runs each REPEAT times, alternating, and prints the medians and ratios.
#
# usage: bench/upload_bench.sh [BUILD_DIR] [SIZE_MIB] [REPEAT]     (defaults: build 1024 5)
set -euo pipefail

build_dir=${1:-build}
size_mib=${2:-1024}
repeat=${3:-5}
devserver="$build_dir/bin/orlo-devserver"

work=$(mktemp -d)
mkdir -p "$work/bin"
cp "$build_dir/bin/orlo-devtool-cli" "$work/bin/"
cli="$work/bin/orlo-devtool-cli"
server_pids=()
cleanup() {
    for pid in "${server_pids[@]}"; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT

# start_stand_in NAME [OPTION...]: starts a stand-in with its own data and writes its addresses
# to $work/NAME.out.
start_stand_in() {
    local name=$1
    shift
    "$devserver" --data-dir "$work/$name" --platform-port 0 --storage-port 0 --quiet \
        --etag-from-crc64 "$@" > "$work/$name.out" &
    server_pids+=($!)
    for _ in $(seq 100); do grep -q ready "$work/$name.out" 2>/dev/null && break; sleep 0.1; done
}
start_stand_in storing
start_stand_in discarding --discard-bodies
storage_of() { awk '/storage/ {print $3}' "$work/$1.out"; }
platform_of() { awk '/platform/ {print $3}' "$work/$1.out"; }
export ORLO_ACCOUNT=demo ORLO_PASSWORD=demo1234

file="$work/package.zip"
head -c "$((size_mib * 1024 * 1024))" /dev/urandom > "$file"
cat "$file" > /dev/null  # page cache

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# upload_with NAME: one CLI upload to the stand-in NAME; appends wall time, peak memory and
# phases to $work/NAME.txt.
upload_with() {
    local name=$1 start end phases
    rm -rf "$work/bin/cache"
    start=$(now)
    ORLO_ACCOUNT_SERVICE_URL=$(platform_of "$name") ORLO_DEVELOPER_SERVICE_URL=$(platform_of "$name") \
        ORLO_STORAGE_ENDPOINT=$(storage_of "$name") \
        /usr/bin/time -f "%M" -o "$work/rss.txt" "$cli" upload --game 1001 --name bench-upload \
        --verbose "$file" > /dev/null 2> "$work/cli.log"
    end=$(now)
    phases=$(sed -n 's/^phases: digest \([0-9.]*\) s.*initiate \([0-9.]*\) s.*parts \([0-9.]*\) s.*complete \([0-9.]*\) s.*/\1 \2 \3 \4/p' "$work/cli.log")
    echo "$start $end $(cat "$work/rss.txt") $phases" |
        awk '{ print $2 - $1, $3 / 1024, $4, $5, $6, $7 }' >> "$work/$name.txt"
}

sink="http://$(storage_of storing)/_sink/package.zip"
for run in $(seq "$repeat"); do
    start=$(now)
    openssl dgst -md5 "$file" > /dev/null
    middle=$(now)
    curl -sf -T "$file" "$sink" > /dev/null
    end=$(now)
    echo "$start $middle $end" | awk '{ print $2 - $1, $3 - $2, $3 - $1 }' >> "$work/anchor.txt"
    upload_with storing
    upload_with discarding
done

column() { awk -v c="$1" '{ print $c }' "$2" | median; }
digest=$(column 1 "$work/anchor.txt")
curl_time=$(column 2 "$work/anchor.txt")
anchor=$(column 3 "$work/anchor.txt")
printf "upload of %d MiB over loopback, medians of %d runs\n" "$size_mib" "$repeat"
printf "  anchor: openssl dgst -md5 %.2f s + curl -T to the sink %.2f s = %.2f s\n" \
    "$digest" "$curl_time" "$anchor"

for name in storing discarding; do
    goal=1.25
    [ "$name" = discarding ] && goal=1.15
    awk -v name="$name" -v goal="$goal" -v anchor="$anchor" -v curl="$curl_time" \
        -v cli="$(column 1 "$work/$name.txt")" -v rss="$(column 2 "$work/$name.txt")" \
        -v pd="$(column 3 "$work/$name.txt")" -v pi="$(column 4 "$work/$name.txt")" \
        -v pp="$(column 5 "$work/$name.txt")" -v pc="$(column 6 "$work/$name.txt")" 'BEGIN {
        total = pd + pi + pp + pc
        printf "  orlo-devtool-cli upload to the %s stand-in: %.2f s wall (sign-in, credentials, registration included)\n", name, cli
        printf "    phases: digest %.2f s (%.0f%%), initiate %.3f s (%.1f%%), parts %.2f s (%.0f%%), complete %.2f s (%.0f%%)\n",
               pd, 100 * pd / total, pi, 100 * pi / total, pp, 100 * pp / total, pc, 100 * pc / total
        printf "    ratio CLI / anchor:            %.2f (goal <= %s)\n", cli / anchor, goal
        if (name == "discarding")
            printf "    ratio parts phase / curl -T:   %.2f (goal <= 1.20)\n", pp / curl
        else
            printf "    ratio parts phase / curl -T:   %.2f (no goal: this stand-in also writes the file)\n", pp / curl
        printf "    peak resident memory of the CLI: %.1f MiB (goal <= 64)\n", rss
    }'
done

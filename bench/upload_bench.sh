#!/usr/bin/env bash
# The package upload against its floor, side by side in one run on loopback:
#   anchor: `openssl dgst -md5 FILE` then `curl -T FILE` to the stand-in's plain upload sink
#   CLI:    orlo-devtool-cli upload (digest, initiate, 6 threads x 1 MiB parts with CRC-64,
#           complete), with its peak resident memory
# Runs each REPEAT times, alternating, and prints the medians and ratios.
#
# usage: bench/upload_bench.sh [BUILD_DIR] [SIZE_MIB] [REPEAT]     (defaults: build 1024 3)
set -euo pipefail

build_dir=${1:-build}
size_mib=${2:-1024}
repeat=${3:-3}
cli="$build_dir/bin/orlo-devtool-cli"
devserver="$build_dir/bin/orlo-devserver"

work=$(mktemp -d)
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

"$devserver" --data-dir "$work/data" --platform-port 0 --storage-port 0 --quiet --etag-from-crc64 \
    > "$work/server.out" &
server_pid=$!
for _ in $(seq 100); do grep -q ready "$work/server.out" 2>/dev/null && break; sleep 0.1; done
platform=$(awk '/platform/ {print $3}' "$work/server.out")
storage=$(awk '/storage/ {print $3}' "$work/server.out")
export ORLO_ACCOUNT_SERVICE_URL=$platform ORLO_DEVELOPER_SERVICE_URL=$platform
export ORLO_STORAGE_ENDPOINT=$storage ORLO_ACCOUNT=demo ORLO_PASSWORD=demo1234

file="$work/package.zip"
head -c "$((size_mib * 1024 * 1024))" /dev/urandom > "$file"
cat "$file" > /dev/null  # page cache

now() { date +%s.%N; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for run in $(seq "$repeat"); do
    start=$(now)
    openssl dgst -md5 "$file" > /dev/null
    middle=$(now)
    curl -sf -T "$file" "http://$storage/_sink/package.zip" > /dev/null
    end=$(now)
    echo "$start $middle $end" | awk '{ print $2 - $1, $3 - $2, $3 - $1 }' >> "$work/anchor.txt"

    start=$(now)
    /usr/bin/time -f "%M" -o "$work/rss.txt" "$cli" upload --game 1001 --name bench-upload \
        --verbose "$file" > /dev/null 2> "$work/cli.log"
    end=$(now)
    phases=$(sed -n 's/^phases: digest \([0-9.]*\) s.*initiate \([0-9.]*\) s.*parts \([0-9.]*\) s.*complete \([0-9.]*\) s.*/\1 \2 \3 \4/p' "$work/cli.log")
    echo "$start $end $(cat "$work/rss.txt") $phases" |
        awk '{ print $2 - $1, $3 / 1024, $4, $5, $6, $7 }' >> "$work/cli.txt"
done

column() { awk -v c="$1" '{ print $c }' "$2" | median; }
digest=$(column 1 "$work/anchor.txt")
curl_time=$(column 2 "$work/anchor.txt")
anchor=$(column 3 "$work/anchor.txt")
cli_time=$(column 1 "$work/cli.txt")
rss=$(column 2 "$work/cli.txt")
phase_digest=$(column 3 "$work/cli.txt")
phase_initiate=$(column 4 "$work/cli.txt")
phase_parts=$(column 5 "$work/cli.txt")
phase_complete=$(column 6 "$work/cli.txt")

awk -v size="$size_mib" -v repeat="$repeat" -v digest="$digest" -v curl="$curl_time" \
    -v anchor="$anchor" -v cli="$cli_time" -v rss="$rss" -v pd="$phase_digest" \
    -v pi="$phase_initiate" -v pp="$phase_parts" -v pc="$phase_complete" 'BEGIN {
    total = pd + pi + pp + pc
    printf "upload of %d MiB over loopback, medians of %d runs\n", size, repeat
    printf "  anchor: openssl dgst -md5 %.2f s + curl -T %.2f s = %.2f s\n", digest, curl, anchor
    printf "  orlo-devtool-cli upload: %.2f s wall (sign-in, credentials, registration included)\n", cli
    printf "    phases: digest %.2f s (%.0f%%), initiate %.3f s (%.1f%%), parts %.2f s (%.0f%%), complete %.2f s (%.0f%%)\n",
           pd, 100 * pd / total, pi, 100 * pi / total, pp, 100 * pp / total, pc, 100 * pc / total
    printf "  ratio CLI / anchor:            %.2f (goal <= 1.25)\n", cli / anchor
    printf "  ratio parts phase / curl -T:   %.2f (goal <= 1.20)\n", pp / curl
    printf "  peak resident memory of the CLI: %.1f MiB (goal <= 64)\n", rss
}'

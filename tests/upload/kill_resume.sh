#!/usr/bin/env bash
# Kill-and-resume check of the command line upload against orlo-devserver: uploads a multi-part
# file, stops the CLI at random points (SIGKILL and SIGINT by turns; a SIGINT run must end as
# cancelled, 130), resumes until done, then checks that
#  - the stored object (read back with a signed GET) has the file's MD5, and
#  - no part that the service had already stored was ever sent again (a resumed run sends only
#    the parts missing at the service, in-flight ones included), and
#  - a resumed run takes the digest from the digest cache instead of reading the file again.
#
# usage: kill_resume.sh CLI DEVSERVER [SIZE_MIB] [KILLS]
# Short form by default (24 MiB, 4 kills); ORLO_KILL_RESUME_MIB / ORLO_KILL_RESUME_KILLS or the
# arguments give a longer one.
set -euo pipefail

cli=$1
devserver=$2
size_mib=${3:-${ORLO_KILL_RESUME_MIB:-24}}
kills=${4:-${ORLO_KILL_RESUME_KILLS:-4}}
key_id=KILLRESUMEKEY
key_secret=kill-resume-secret
bucket=bucket-qv-game
game=1001

work=$(mktemp -d)
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    [ -n "${ORLO_KILL_RESUME_KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT

"$devserver" --data-dir "$work/data" --platform-port 0 --storage-port 0 --quiet \
    --storage-key "$key_id:$key_secret" > "$work/server.out" &
server_pid=$!
for _ in $(seq 100); do grep -q ready "$work/server.out" 2>/dev/null && break; sleep 0.1; done
platform=$(awk '/platform/ {print $3}' "$work/server.out")
storage=$(awk '/storage/ {print $3}' "$work/server.out")
[ -n "$storage" ] || { echo "orlo-devserver did not start"; exit 1; }

export ORLO_ACCOUNT_SERVICE_URL=$platform ORLO_DEVELOPER_SERVICE_URL=$platform
export ORLO_STORAGE_ENDPOINT=$storage ORLO_ACCOUNT=demo ORLO_PASSWORD=demo1234

file="$work/game build.zip"
head -c "$((size_mib * 1024 * 1024))" /dev/urandom > "$file"
md5=$(md5sum "$file" | cut -d' ' -f1 | tr a-f A-F)
key="$game/app/${game}_$md5.zip"

admin() { curl -sf -X "$1" "http://$storage/_admin/$2" ${3:+-d "$3"} > /dev/null; }

# Every part stalls a moment mid-body (well inside the client's stall time-out), so the runs are
# slow enough to be killed with parts in flight.
admin POST faults '{"stall":{"seconds":1,"afterBytes":300000,"count":100000,"match":"partNumber="}}'

# A run that finishes before its kill ends the loop: the upload is done, and another run would
# upload the file again under a new upload id. So does a run killed after its upload completed
# (while it registers the package): the object is stored, and nothing is left to resume.
killed=0
finished=
completed=
upload_completed() {
    curl -sf "http://$storage/_admin/requests" | sed 's/},{/}\n{/g' |
        grep -q '"method":"POST","target":"[^"]*?uploadId=[^"]*".*"status":200'
}
for run in $(seq "$kills"); do
    "$cli" upload --game "$game" --name "kill-resume" --retries 0 "$file" \
        > "$work/run$run.log" 2>&1 &
    pid=$!
    sleep "$(awk -v seed="$RANDOM" 'BEGIN { srand(seed); printf "%.2f", 0.3 + rand() * 1.2 }')"
    signal=KILL
    [ $((run % 2)) -eq 0 ] && signal=INT
    kill -"$signal" "$pid" 2>/dev/null || true
    status=0
    wait "$pid" 2>/dev/null || status=$?
    if [ "$status" -eq 0 ]; then
        finished="$work/run$run.log"
        break
    fi
    if [ "$signal" = INT ] && [ "$status" -ne 130 ]; then
        echo "FAIL: run $run ended with $status after SIGINT, not 130"; cat "$work/run$run.log"
        exit 1
    fi
    killed=$((killed + 1))
    # Requests of the dead CLI still end at the service (their bodies sit in socket buffers);
    # let them, so the request journal orders every part request before the next listing.
    sleep 2
    if upload_completed; then
        completed=yes
        break
    fi
done

admin DELETE faults
# Runs that began with an earlier run's record.
resumes=$((killed > 0 ? killed - 1 : 0))
[ -n "$finished" ] && resumes=$killed
if [ -z "$finished" ] && [ -z "$completed" ]; then
    resumes=$killed
    finished="$work/final.log"
    "$cli" upload --game "$game" --name "kill-resume" --retries 0 "$file" > "$finished" 2>&1 || {
        echo "FAIL: the final run did not succeed"; cat "$finished"; exit 1; }
fi

# Read the object back with a signed GET and compare digests.
date=$(LC_ALL=C date -u '+%a, %d %b %Y %H:%M:%S GMT')
signature=$(printf 'GET\n\n\n%s\n/%s/%s' "$date" "$bucket" "$key" |
    openssl dgst -sha1 -hmac "$key_secret" -binary | base64)
stored=$(curl -sf -H "Date: $date" -H "Authorization: OSS $key_id:$signature" \
    "http://$storage/$bucket/$key" | md5sum | cut -d' ' -f1 | tr a-f A-F)
if [ "$stored" != "$md5" ]; then
    echo "FAIL: stored object MD5 $stored, file MD5 $md5"
    exit 1
fi

# The part requests and part listings the service answered, in the order they ended:
# "PUT <uploadId> <partNumber> <status>" and "LIST <uploadId>".
curl -sf "http://$storage/_admin/requests" | sed 's/},{/}\n{/g' | sed -n \
    -e 's/.*"method":"PUT","target":"[^"]*?partNumber=\([0-9]*\)&uploadId=\([^"&]*\)".*"status":\([0-9]*\).*/PUT \2 \1 \3/p' \
    -e 's/.*"method":"GET","target":"[^"]*[?&]uploadId=\([^"&]*\)[^"]*".*"status":200.*/LIST \1/p' \
    > "$work/parts.txt"
parts=$(( (size_mib * 1024 * 1024 + 1048575) / 1048576 ))
# A part the service listed as stored must never be sent again for that upload; a part that was
# in flight when the CLI died may be, when its request did not end with the part stored.
report=$(awk -v parts="$parts" -v kills="$killed" -v resumes="$resumes" -v threads=6 '
    $1 == "LIST" { for (key in stored) if (index(key, $2 " ") == 1) listed[key] = 1; lists++; next }
    {
        key = $2 " " $3; requests++; uploads[$2] = 1
        # A request refused by the service (the upload already completed) is a late one of a
        # dead CLI, not a part sent again.
        if ($4 == 200 && listed[key]) resentListed++
        else if ($4 == 200 && stored[key]) resentInFlight++
        if ($4 == 200) { stored[key] = 1; sent++ } else cut++
    }
    END {
        n = 0; for (u in uploads) n++
        printf "%d parts; %d part requests (%d answered, %d cut); %d listings; %d upload id(s); "     \
               "%d in-flight parts sent again (at most %d allowed); %d listed parts sent again\n",
               parts, requests, sent, cut, lists, n, resentInFlight, kills * threads, resentListed
        # Every resumed run goes on with the upload the first one started.
        exit (resentListed > 0 || resentInFlight > kills * threads || n != 1 ||
              (resumes > 0 && lists == 0))
    }' "$work/parts.txt") || { echo "FAIL: $report"; exit 1; }

# The first run took the digest (it lies far inside the first kill's time) and kept it.
if [ "$(basename "$finished")" != run1.log ] && ! grep -q '(digest from the cache)' "$finished"; then
    echo "FAIL: the resumed run read the file again for its digest"; cat "$finished"
    exit 1
fi

echo "kill-and-resume: ${size_mib} MiB, $killed kills (SIGKILL and SIGINT by turns); $report"
if [ -n "$finished" ]; then
    echo "last run: $(grep '^uploaded:' "$finished")"
else
    echo "the upload completed in a run that was then stopped while it registered the package"
fi
echo "PASS"

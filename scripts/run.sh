#!/usr/bin/env bash
# Starts the stand-in services (unless something already listens on their ports) and the tool.
set -euo pipefail
build_dir=${1:-build}
bin="$build_dir/bin"
data_dir="${ORLO_DEVSERVER_DATA:-$build_dir/devserver-data}"

if ! (exec 3<>/dev/tcp/127.0.0.1/8710) 2>/dev/null; then
  "$bin/orlo-devserver" --data-dir "$data_dir" --quiet > "$build_dir/devserver.log" 2>&1 &
  server_pid=$!
  trap 'kill $server_pid 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    grep -q 'orlo-devserver ready' "$build_dir/devserver.log" 2>/dev/null && break
    sleep 0.1
  done
  echo "orlo-devserver started (log: $build_dir/devserver.log)"
fi

if [ -x "$bin/orlo-devtool" ]; then
  "$bin/orlo-devtool"
else
  echo "Orlo Developer Tool: the GUI is not built yet; the stand-in services run on"
  echo "  platform http://127.0.0.1:8710   storage 127.0.0.1:8711"
  wait
fi

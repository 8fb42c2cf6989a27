#!/usr/bin/env bash
# Fails when an #include in src/ runs up the floors of the tree. Each top-level folder of src/
# is one floor; a file may include its own folder and the folders on floors below it, never a
# folder above it nor a neighbour on its own floor.
set -euo pipefail
src=${1:-$(dirname "$0")/../src}

declare -A floor=(
  [platform]=0 [crc64]=0
  [core]=1
  [oss]=2 [window]=2
  [service]=3
  [upload]=4
  [ui]=5
  [cli]=6 [gui]=6
)

status=0
for dir in "$src"/*/; do
  name=$(basename "$dir")
  if [[ -z ${floor[$name]+set} ]]; then
    echo "src/$name: a folder with no floor; add it to ${0##*/}" >&2
    status=1
    continue
  fi
  while IFS=: read -r file line target; do
    [[ -z ${floor[$target]+set} || $target == "$name" ]] && continue
    if ((floor[$target] >= floor[$name])); then
      echo "${file#"$src"/}:$line: src/$name (floor ${floor[$name]}) includes src/$target (floor ${floor[$target]})" >&2
      status=1
    fi
  done < <(grep -rnoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z0-9_]+/' "$dir" |
             sed -E 's/^([^:]+):([0-9]+):.*"([A-Za-z0-9_]+)\/$/\1:\2:\3/')
done
exit $status

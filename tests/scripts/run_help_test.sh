#!/usr/bin/env bash
# scripts/run --help says what the script does and exits 0 without installing, building or starting
# anything: a cmake on the PATH that only notes it was called, and a build folder that must stay absent.
set -uo pipefail
top="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
printf '#!/bin/sh\ntouch "%s/built"\nexit 1\n' "$work" >"$work/bin/cmake"
chmod +x "$work/bin/cmake"
for flag in --help -h; do
  out="$(PATH="$work/bin:$PATH" LUMETO_BUILD_DIR="$work/build" "$top/scripts/run" --sim "$flag" 2>&1)"
  rc=$?
  if ((rc != 0)); then echo "scripts/run $flag exited $rc: $out"; exit 1; fi
  if ! grep -q '^Usage: scripts/run' <<<"$out"; then echo "scripts/run $flag printed no usage: $out"; exit 1; fi
  if [[ -e "$work/built" || -e "$work/build" ]]; then echo "scripts/run $flag built"; exit 1; fi
done
echo "scripts/run --help and -h print the usage and build nothing"

#!/usr/bin/env bash
# Usage: run_tour.sh BUILD_DIR CC SOURCE "SANITIZER FLAGS"
set -euo pipefail
build=$1 cc=$2 source=$3 sanitize=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
lib=$(dirname "$(find "$work/prefix" -name 'libpm.so' | head -n 1)")
# shellcheck disable=SC2086
"$cc" -std=c11 -Wall -Wextra -Werror $sanitize -I"$work/prefix/include" "$source" \
  -L"$lib" -lpm -Wl,-rpath,"$lib" -o "$work/kernel_tour"
cd "$work"
mkdir -p tree/Sub && : > tree/one.txt && : > tree/TWO.TXT && : > tree/noext
"$work/kernel_tour" "$work"

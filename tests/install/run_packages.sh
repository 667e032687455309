#!/usr/bin/env bash
# Usage: run_packages.sh BUILD_DIR CC CMAKE SOURCE "SANITIZER FLAGS"
# Installs the tree to a prefix of its own, then builds SOURCE outside the tree twice, with
# pkg-config (modules vimb and pm) and with a CMake project (find_package(pm), find_package(vimb)),
# and runs both programs.
set -euo pipefail
build=$1 cc=$2 cmake=$3 source=$4 sanitize=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null
pcdir=$(dirname "$(find "$work/prefix" -name vimb.pc | head -n 1)")

echo "pkg-config:"
export PKG_CONFIG_PATH=$pcdir
libdir=$(pkg-config --variable=libdir pm)
# shellcheck disable=SC2046,SC2086
"$cc" -std=c11 -Wall -Wextra -Werror $sanitize "$source" -o "$work/by_pkg_config" \
  $(pkg-config --cflags --libs vimb) -Wl,-rpath,"$libdir"
"$work/by_pkg_config"

echo "CMake:"
mkdir "$work/project"
cat >"$work/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(package_user LANGUAGES C)
find_package(pm 0.1 REQUIRED)
find_package(vimb 0.1 REQUIRED)
add_executable(package_user "$source")
target_compile_options(package_user PRIVATE -Wall -Wextra -Werror)
target_link_libraries(package_user PRIVATE vimb::vimb pm::pm)
CMAKE
"$cmake" -S "$work/project" -B "$work/project/build" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize" \
  >/dev/null
"$cmake" --build "$work/project/build" >/dev/null
"$work/project/build/package_user"

#!/usr/bin/env bash
# The quick start on Debian and Ubuntu, run from the top of the tree:
#   ./quickstart.sh run    installs what building and running need, builds, and starts the
#                          program in the directory run/ (where the registers are kept)
#   ./quickstart.sh test   installs what the tests need as well, builds, runs every test
# Packages already installed are left alone; the missing ones are installed with apt-get,
# through sudo when not run as root.
set -euo pipefail
cd "$(dirname "$0")"

# The program: the compiler, CMake and Ninja.
run_packages=(g++ cmake ninja-build)
# The tests and benchmarks: GoogleTest, Google Benchmark, SQLite (the storage benchmark's
# yardstick), tmux (the end-to-end tests), and dpkg-dev and file, with which CPack makes
# the Debian package that the package test installs.
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev tmux dpkg-dev file)

usage() {
  echo "usage: ./quickstart.sh run|test" >&2
  exit 2
}

# install_missing PACKAGE...: installs those of the packages that are not installed yet.
install_missing() {
  local missing=() package
  if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
    echo "quickstart: not Debian or Ubuntu: the build needs $* (or their equivalents)" >&2
    return 0
  fi
  for package in "$@"; do
    if [[ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != *" installed" ]]; then
      missing+=("$package")
    fi
  done
  ((${#missing[@]} > 0)) || return 0
  local as_root=()
  if [[ "$(id -u)" != 0 ]]; then
    command -v sudo >/dev/null 2>&1 || {
      echo "quickstart: ${missing[*]} must be installed: run this as root or install sudo" >&2
      exit 1
    }
    as_root=(sudo)
  fi
  echo "quickstart: installing ${missing[*]}"
  # dpkg's progress is left out; errors still show.
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

[[ $# == 1 ]] || usage
# Tests in parallel: one a core, at most 8 (CTEST_PARALLEL_LEVEL, as ctest reads it, says
# otherwise; CMAKE_BUILD_PARALLEL_LEVEL does the same for the build).
jobs=${CTEST_PARALLEL_LEVEL:-$(nproc 2>/dev/null || echo 2)}
((jobs <= 8)) || jobs=8
case "$1" in
  run)
    install_missing "${run_packages[@]}"
    cmake -S . -B build -G Ninja -DTALLYWICK_TESTS=OFF -DTALLYWICK_BENCH=OFF
    cmake --build build
    mkdir -p run
    cd run
    exec ../build/tallywick
    ;;
  test)
    install_missing "${run_packages[@]}" "${test_packages[@]}"
    cmake -S . -B build -G Ninja -DTALLYWICK_TESTS=ON -DTALLYWICK_BENCH=ON
    cmake --build build
    ctest --test-dir build --output-on-failure -j"$jobs"
    ;;
  *) usage ;;
esac

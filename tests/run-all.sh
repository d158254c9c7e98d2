#!/usr/bin/env bash
# Builds the calculators and runs every test: that git holds no build
# output, that the programs build without the test packages, the test suite
# (with the Windows executables, cross-built, under Wine, and the web
# edition in headless Chromium), the manual pages, install and packages, the
# same suite with the address and undefined-behaviour sanitizers, and each
# fuzz target for MORVEL_FUZZ_SECONDS (60 by default); at the end, the time
# each part took.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
fuzz_seconds=${MORVEL_FUZZ_SECONDS:-60}

# Each part's time, printed at the end: "part NAME" starts one.
times=()
part_name="" part_start=$SECONDS
part() {
    [ -z "$part_name" ] || times+=("$(printf '%5ds  %s' $((SECONDS - part_start)) "$part_name")")
    part_name=$1 part_start=$SECONDS
    [ -z "$1" ] || echo "== $1"
}
trap 'part ""; printf "%s\n" "== time of each part" "${times[@]}"' EXIT

part "packages this machine lacks"
bash tests/deps.sh test

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    part "no build output in git"
    built=$({ git ls-files --cached --ignored --exclude-standard
              git ls-files | grep -E '(^|/)(build[^/]*|locale|__pycache__|CMakeFiles)/|(^|/)CMakeCache\.txt$|\.(o|a|so|exe|deb|zip|gz|pyc)$'
            } || true)
    [ -z "$built" ] || { echo "build output in git:"$'\n'"$built" >&2; exit 1; }
fi

part "the programs without the test packages"
configured=$(cmake -S . -B build-bare -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
                   -DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON)
grep -x -- "-- Tests off: .*" <<<"$configured" ||
    { echo "$configured"$'\n'"no word that the tests are off" >&2; exit 1; }
cmake --build build-bare -j "$jobs"
printf '2+3#' | LC_ALL=C.UTF-8 build-bare/morvel | grep -q "结果为：5"

part "web edition"
emcmake cmake -S web -B build-web
cmake --build build-web -j "$jobs"

part "Windows executables"
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DBUILD_TESTING=OFF \
      -DCMAKE_BUILD_TYPE=Release -DMORVEL_WEB_BUILD="$PWD/build-web"
cmake --build build-windows -j "$jobs"

part "test suite"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMORVEL_WINDOWS_BUILD="$PWD/build-windows" \
    -DMORVEL_WEB_BUILD="$PWD/build-web"
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

part "manual pages, install and packages"
bash tests/package.sh build build-windows

part "test suite with sanitizers"
cmake -S . -B build-sanitize -DMORVEL_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

part "fuzzing, ${fuzz_seconds}s a target"
CXX=clang++-14 cmake -S . -B build-fuzz -DMORVEL_FUZZ=ON
cmake --build build-fuzz -j "$jobs"
for program in basic advanced scan; do
    corpus=build-fuzz/corpus-$program
    mkdir -p "$corpus"
    build-fuzz/fuzz_$program -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 "$corpus" tests/fuzz/corpus/$program 2>&1 | tail -n 12
    echo "fuzz_$program: no findings"
done

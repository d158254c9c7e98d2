#!/usr/bin/env bash
# Installs the Debian packages that building ("build"), building the .deb
# ("package"), testing ("test", the default), the benchmark ("bench") or the
# web edition ("web") needs and this machine lacks.
set -euo pipefail

build=(cmake make g++ pkg-config libedit-dev)
tests=(libgtest-dev python3 valgrind locales libc-bin bsdutils man-db dpkg-dev file
       clang-14 libclang-rt-14-dev libfmt-dev g++-mingw-w64-x86-64 wine wine64 lintian
       cmark-gfm)
package=(dpkg-dev file)
bench=(python3 bc time)
web=(emscripten libfmt-dev)
web_tests=(chromium chromium-driver python3-selenium fonts-wqy-microhei poppler-utils)

wanted=("${build[@]}")
case "${1:-test}" in
    build) ;;
    package) wanted+=("${package[@]}") ;;
    bench) wanted+=("${bench[@]}") ;;
    web) wanted+=("${web[@]}") ;;
    *) wanted+=("${tests[@]}" "${web[@]}" "${web_tests[@]}") ;;
esac
missing=()
for package in "${wanted[@]}"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
# The accessibility check of the web page takes axe-core from the npm
# registry: npm, from Debian unless a node installation brings its own.
case "${1:-test}" in
    build|package|bench|web) ;;
    *) command -v npm >/dev/null || missing+=(npm) ;;
esac
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" != 0 ]; then
    echo "missing Debian packages (install them as root): ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Checks the manual pages, installs with cmake into a scratch prefix, builds
# the .deb and the Windows .zip, installs the .deb (on this machine when
# root, else unpacked into a scratch root) and runs each installed program
# once on a sample input.
#   package.sh BUILD WINDOWS_BUILD
set -euo pipefail
build=$1
windows=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "package: $*" >&2; exit 1; }

for page in man/*.1; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
done
echo "manual pages: no warnings"

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for file in bin/morvel bin/morvel-basic bin/morvel-advanced \
            share/man/man1/morvel.1 share/man/man1/morvel-basic.1 share/man/man1/morvel-advanced.1; do
    [ -e "$scratch/prefix/$file" ] || fail "cmake --install did not install $file"
done
echo "cmake --install: programs and manual pages in place"

(cd "$build" && rm -f morvel_*.deb && cpack -G DEB >/dev/null)
(cd "$windows" && rm -f morvel-*.zip && cpack -G ZIP >/dev/null)
deb=$(ls "$build"/morvel_*.deb)
zip=$(ls "$windows"/morvel-*.zip)
for exe in morvel.exe morvel-basic.exe morvel-advanced.exe; do
    python3 -c "import sys, zipfile; names = zipfile.ZipFile(sys.argv[1]).namelist(); \
sys.exit(not any(n.endswith('/bin/' + sys.argv[2]) for n in names))" "$zip" "$exe" ||
        fail "$zip lacks $exe"
done
echo "packages: $deb $zip"

if [ "$(id -u)" = 0 ]; then
    apt-get install -y -q "$(realpath "$deb")" >/dev/null
    bin=/usr/bin
    man -w morvel-basic >/dev/null || fail "the installed manual page morvel-basic(1) is not found"
else
    dpkg-deb -x "$deb" "$scratch/root"
    bin=$scratch/root/usr/bin
fi
# The installed program prints what the built one prints.
check() {
    local installed built
    installed=$(printf '%s' "$2" | LC_ALL=C.UTF-8 "$bin/$1"; echo " [$?]")
    built=$(printf '%s' "$2" | LC_ALL=C.UTF-8 "$build/$1"; echo " [$?]")
    [ "$installed" = "$built" ] || fail "$bin/$1 printed '$installed', not '$built'"
    echo "$bin/$1: ok"
}
check morvel '2+3*(4-1)/2#'
check morvel-basic '1/0#'
check morvel-advanced $'6+(4-2)*3+9/3=\n1+2)=\n'
"$bin/morvel-advanced" --version | grep -qx "morvel-advanced [0-9.]*" || fail "no version"
if [ "$(id -u)" = 0 ]; then
    apt-get remove -y -q morvel >/dev/null
fi

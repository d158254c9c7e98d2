#!/usr/bin/env bash
# Checks the manual pages, installs with cmake into a scratch prefix, builds
# the .deb and the Windows .zip, checks the .deb with lintian and the .zip's
# contents, installs the .deb (on this machine when root, else unpacked into
# a scratch root) and runs each installed program once on a sample input.
#   package.sh BUILD WINDOWS_BUILD
set -euo pipefail
build=$1
windows=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "package: $*" >&2; exit 1; }

for page in man/*.1 man/zh_CN/*.1; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page: $warnings"
done
echo "manual pages: no warnings"

# What cmake --install and the .deb must hold: files, and links with their
# targets.
installed_files=(bin/morvel bin/morvel-advanced share/doc/morvel/copyright
                 share/doc/morvel/changelog.gz
                 share/man/man1/morvel.1.gz share/man/man1/morvel-advanced.1.gz
                 share/man/zh_CN/man1/morvel.1.gz share/man/zh_CN/man1/morvel-advanced.1.gz
                 share/morvel/web/index.html share/morvel/web/morvel.js
                 share/morvel/web/style.css)
installed_links=(bin/morvel-basic:morvel share/man/man1/morvel-basic.1.gz:morvel.1.gz
                 share/man/zh_CN/man1/morvel-basic.1.gz:morvel.1.gz)

cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
for file in "${installed_files[@]}"; do
    [ -f "$scratch/prefix/$file" ] || fail "cmake --install did not install $file"
done
for link in "${installed_links[@]}"; do
    [ "$(readlink "$scratch/prefix/${link%:*}")" = "${link#*:}" ] ||
        fail "cmake --install did not link ${link%:*} to ${link#*:}"
done
# man picks the Chinese pages for a Chinese locale, the English ones else;
# the second name leads to the first one's page.
mkdir "$scratch/locale"
localedef -i zh_CN -f UTF-8 "$scratch/locale/zh_CN.UTF-8" 2>/dev/null ||
    [ -d "$scratch/locale/zh_CN.UTF-8" ] || fail "could not compile the locale zh_CN.UTF-8"
for name in morvel morvel-basic morvel-advanced; do
    for lang in zh_CN.UTF-8:zh_CN/man1 C.UTF-8:man1; do
        found=$(cd / && MANPATH="$scratch/prefix/share/man" LOCPATH="$scratch/locale" \
                env -u LC_ALL -u LC_MESSAGES LANG="${lang%:*}" man -w "$name")
        [ "$found" = "$scratch/prefix/share/man/${lang#*:}/${name/-basic}.1.gz" ] ||
            fail "LANG=${lang%:*} man -w $name found '$found', not the page in ${lang#*:}"
    done
done
echo "cmake --install: programs, links, manual pages (English, Chinese) and the web page in place"

(cd "$build" && rm -f morvel_*.deb && cpack -G DEB >/dev/null)
(cd "$windows" && rm -f morvel-*.zip && cpack -G ZIP >/dev/null)
deb=$(ls "$build"/morvel_*.deb)
zip=$(ls "$windows"/morvel-*.zip)
echo "packages: $deb $zip"

contents=$(dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; print substr($0, 6) }')
for file in "${installed_files[@]}"; do
    grep -qx "\./usr/$file" <<<"$contents" || fail "$deb lacks /usr/$file"
done
for link in "${installed_links[@]}"; do
    grep -qx "\./usr/${link%:*} -> ${link#*:}" <<<"$contents" ||
        fail "$deb lacks /usr/${link%:*} linked to ${link#*:}"
done
echo "$deb: programs, links, manual pages (English, Chinese) and the web page in place"

# Any error or warning fails; the notes of lower rank are shown.
report=$(lintian --display-info --fail-on error,warning "$deb" 2>&1) ||
    fail "lintian found errors or warnings in $deb:"$'\n'"$report"
grep -v "root privileges" <<<"$report" || true
echo "lintian: no error, no warning"

# The .zip: the programs and two texts that Notepad shows (UTF-8 with a byte
# order mark, CR LF), one of them the manual as plain text in Chinese and
# English.
python3 - "$zip" <<'CHECK' || fail "$zip is not as a Windows user needs it"
import sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
names = sorted(name.split("/", 1)[1] for name in archive.namelist())
print("zip: " + " ".join(names))
wanted = ["LICENSE.txt", "README.txt", "morvel-advanced.exe", "morvel-basic.exe", "morvel.exe",
          "web/", "web/index.html", "web/morvel.js", "web/style.css"]
assert names == wanted, names
top = archive.namelist()[0].split("/")[0]
for name in ["README.txt", "LICENSE.txt"]:
    text = archive.read(top + "/" + name)
    assert text.startswith(b"\xef\xbb\xbf") and text.count(b"\n") == text.count(b"\r\n"), name
    text.decode("utf-8")
readme = archive.read(top + "/README.txt").decode("utf-8")
for needed in ["chcp 65001", "morvel-advanced - evaluate", "EXIT STATUS", "无法写入标准输出",
               "运行方法", "morvel-advanced - 对实数中缀算术式求值", "退出状态"]:
    assert needed in readme, needed
assert "\n.TH" not in readme and "\\f" not in readme and "\x08" not in readme, "troff in README.txt"
CHECK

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

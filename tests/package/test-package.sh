#!/usr/bin/env bash
# Builds the Debian package, unpacks it into an empty folder as dpkg would install it, and checks
# it as a fresh machine would meet it: the files and where they lie, the Depends line (only
# Debian's own packages, Qt 6 among them), lintian's verdict, the desktop entries, the manual
# pages, the installed template found by the installed programs, `ombatch --help`, and each
# installed program's window under Xvfb.
#
# Usage: tests/package/test-package.sh [BUILDDIR]   (default: build; configured if missing)
set -euo pipefail

src=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$src/build}

fail() {
    echo "package test: $*" >&2
    exit 1
}

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate xvfb-run xdotool lintian man; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"
done

source "$src/tests/package/build-package.sh"
build_package "$src" "$build"
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"

work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do
        if kill -0 "$p" 2>/dev/null; then kill "$p" 2>/dev/null || true; fi
    done
    rm -rf "$work"
}
trap cleanup EXIT

# --- The control fields ---------------------------------------------------------------------
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
    grep -Eq "(^|, |\| )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed"
done
# Every package named (alternatives included) must be one that Debian's archive knows.
if apt-cache show dpkg >/dev/null 2>&1; then
    tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/ //g' | sed '/^$/d' | sort -u |
        while read -r name; do
            apt-cache show --no-all-versions "$name" >/dev/null 2>&1 ||
                fail "Depends names $name, which no Debian archive here knows"
        done
else
    echo "note: apt has no package lists; Depends names not looked up"
fi
[[ $(dpkg-deb -f "$deb" Package) == ombrelt-characters ]] || fail "wrong package name"
[[ $(dpkg-deb -f "$deb" Architecture) == "$(dpkg --print-architecture)" ]] ||
    fail "architecture is not this machine's"

# --- The files ------------------------------------------------------------------------------
root=$work/root
dpkg-deb -x "$deb" "$root"
expect=(
    usr/bin/zelkin usr/bin/morvand usr/bin/quistle usr/bin/ombatch
    usr/share/ombrelt-characters/base.bmp
    usr/lib/ombrelt-characters/modules/ombatch-pictures.so
    usr/share/applications/zelkin.desktop usr/share/applications/morvand.desktop
    usr/share/applications/quistle.desktop
)
for page in zelkin morvand quistle ombatch; do
    expect+=("usr/share/man/man1/$page.1.gz" "usr/share/man/ja/man1/$page.1.gz")
done
for program in zelkin morvand quistle; do
    for size in 16 32 48 64 128 256; do
        expect+=("usr/share/icons/hicolor/${size}x${size}/apps/$program.png")
    done
    expect+=("usr/share/icons/hicolor/scalable/apps/$program.svg")
done
for file in "${expect[@]}"; do
    [[ -f $root/$file ]] || fail "the package lacks /$file"
done
for program in zelkin morvand quistle ombatch; do
    [[ -x $root/usr/bin/$program ]] || fail "/usr/bin/$program is not executable"
done
extra=$(ls "$root/usr/bin" | grep -Exv 'zelkin|morvand|quistle|ombatch' || true)
[[ -z $extra ]] || fail "the package carries other programs: $extra"
[[ ! -e $root/usr/bin/base.bmp ]] || fail "base.bmp lies in /usr/bin"
cmp -s "$root/usr/share/ombrelt-characters/base.bmp" "$src/data/base.bmp" ||
    fail "the installed base.bmp is not the shipped one"
for entry in "$root"/usr/share/applications/*.desktop; do
    desktop-file-validate "$entry" || fail "$(basename "$entry") is not a valid desktop entry"
done
grep -qx 'MimeType=image/bmp;' "$root/usr/share/applications/zelkin.desktop" ||
    fail "the editor's entry does not open BMP files"
grep -qx 'Exec=zelkin %f' "$root/usr/share/applications/zelkin.desktop" ||
    fail "the editor's entry does not pass the file"
for entry in zelkin morvand quistle; do
    grep -q '^Name\[ja\]=' "$root/usr/share/applications/$entry.desktop" ||
        fail "$entry.desktop has no Japanese name"
done
for size in 16 32 48 64 128 256; do
    file "$root/usr/share/icons/hicolor/${size}x${size}/apps/zelkin.png" |
        grep -q "$size x $size" || fail "the ${size}px editor icon has the wrong size"
done

# Every manual page formats, in English and in Japanese, without a word from man but for the lines
# it cannot break (Japanese has no spaces to break at).
for page in "$root"/usr/share/man/man1/*.1.gz "$root"/usr/share/man/ja/man1/*.1.gz; do
    lines=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>"$work/man.txt" | wc -l)
    grep -vE "can(no|')t (adjust|break) line" "$work/man.txt" >&2 &&
        fail "man -l ${page#"$root"} complains"
    [[ $lines -gt 10 ]] || fail "man -l ${page#"$root"} gives $lines lines"
done

# --- lintian ---------------------------------------------------------------------------------
# lintian's status is 1 for a tag of error severity and 2 when it could not check at all.
lintian_status=0
lintian --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || lintian_status=$?
cat "$work/lintian.txt"
grep -q '^E: ' "$work/lintian.txt" && fail "lintian reports errors"
# ombatch's picture decoder is no library of the system: nothing to tell ldconfig.
grep -q 'maintscript-calls-ldconfig' "$work/lintian.txt" && fail "the package runs ldconfig"
[[ $lintian_status -eq 0 ]] || fail "lintian ended with status $lintian_status"

# --- The installed programs -----------------------------------------------------------------
bin=$root/usr/bin
"$bin/ombatch" --help >"$work/help.txt" || fail "ombatch --help failed"
grep -q convert "$work/help.txt" && grep -q extract "$work/help.txt" ||
    fail "ombatch --help does not name its commands"
# ombatch starts without Qt; its picture decoder, which brings Qt, is found from its own folder.
ldd "$bin/ombatch" | grep -q 'libQt' && fail "the installed ombatch links Qt"
# The installed ombatch finds the installed template on its own.
"$bin/ombatch" convert --block 0,0 "$src/converter/tests/cases/figures_clear/source.bmp" \
    -o "$work/sheet.bmp" >/dev/null || fail "the installed ombatch cannot convert"
[[ $(stat -c %s "$work/sheet.bmp") -eq 62518 ]] || fail "the converted sheet has the wrong size"

# The windows, on a virtual X server of their own, with instance locks of their own.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
cat >"$work/windows.sh" <<'WINDOWS'
set -euo pipefail
bin=$1 sheet=$2 picture=$3
wait_window() {
    for _ in $(seq 1 100); do
        if xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; then return 0; fi
        sleep 0.2
    done
    echo "package test: no window '$1' appeared" >&2
    return 1
}
pid=""
stop() {
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        wait "$pid" 2>/dev/null || true
    fi
    pid=""
}
trap stop EXIT
choose_mode() {
    wait_window '^モード選択$'
    local id
    id=$(xdotool search --onlyvisible --name '^モード選択$' | head -n 1)
    xdotool mousemove --window "$id" 120 236 click 1
}
# The editor's caption names the template only once it has loaded it.
"$bin/zelkin" & pid=$!
wait_window '^ＯＭＢＲＥＬＴ用キャラクターエディタ +FILE : base\.bmp$'
stop
# As the desktop entry starts it for a file.
"$bin/zelkin" "$sheet" & pid=$!
wait_window "^ＯＭＢＲＥＬＴ用キャラクターエディタ +FILE : $(basename "$sheet")\$"
stop
"$bin/quistle" & pid=$!
wait_window '^ファイル抽出　ＤＴＸ→ＢＭＰ$'
stop
# The converter reads the template once the outline mode is chosen.
"$bin/morvand" & pid=$!
choose_mode
wait_window '^ＲＰＧツクール→ＯＭＢＲＥＬＴ$'
stop
# Given a picture, it shows it in the selection window right after the mode.
"$bin/morvand" "$picture" & pid=$!
choose_mode
wait_window '^選択画面$'
stop
WINDOWS
# A random first server number keeps runs that start at the same moment off each other's servers.
xvfb-run -a -n $((200 + RANDOM % 500)) -s "-screen 0 1280x1024x24 -noreset" bash "$work/windows.sh" "$bin" "$work/sheet.bmp" \
    "$src/converter/tests/cases/figures_clear/source.bmp" ||
    fail "an installed program did not show its window"

echo "package test: all checks passed"

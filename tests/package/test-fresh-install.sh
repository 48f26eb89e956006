#!/usr/bin/env bash
# Installs the Debian package with apt on a fresh, minimal Debian 12 (a debootstrap chroot) and
# starts each installed program there, as a user who only has Debian's archive would meet it.
# apt resolves the Depends line against Debian's archive alone, so a dependency that Debian does
# not carry makes the install fail.
#
# Needs root, debootstrap and network access to the Debian mirrors that this machine's apt uses:
# they are taken from its sources lists (/etc/apt/sources.list, /etc/apt/sources.list.d/*.list
# and the deb822 *.sources there), as apt reads them, so the test works behind any mirror.
# Slow (minutes) and so not part of scripts/test.sh; run it by hand after changing the package.
#
# Usage: tests/package/test-fresh-install.sh [BUILDDIR | PACKAGE.deb]
#   BUILDDIR (default: build) is configured if missing, built and packed as test-package.sh does.
# Environment:
#   OMBRELT_FRESH_CACHE   where the untouched base system is kept between runs
#                         (default /var/tmp/ombrelt-fresh; delete it to bootstrap anew)
#   OMBRELT_FRESH_MIRROR  Debian mirror (default: the one apt uses here for bookworm)
#   OMBRELT_FRESH_SECURITY  security mirror (default: the one apt uses here for bookworm-security)
#   OMBRELT_APT_SOURCES   the apt configuration folder to read (default /etc/apt)
set -euo pipefail

src=$(cd "$(dirname "$0")/../.." && pwd)
arg=${1:-$src/build}
cache=${OMBRELT_FRESH_CACHE:-/var/tmp/ombrelt-fresh}
release=bookworm
started=$SECONDS

fail() {
    echo "fresh install test: $*" >&2
    exit 1
}
step() { echo "--- $* ($((SECONDS - started)) s)"; }

# The first URI that the apt sources of this machine give for a suite, as apt reads them: the
# one-line entries of sources.list and sources.list.d/*.list and the deb822 stanzas of
# sources.list.d/*.sources; "deb" entries only, disabled stanzas (Enabled: no) and other file
# names skipped. Prints nothing when no entry names the suite.
source "$src/tests/package/apt-sources.sh"

mirror=${OMBRELT_FRESH_MIRROR:-$(apt_source_uri "$release" "${OMBRELT_APT_SOURCES:-/etc/apt}")}
[[ -n $mirror ]] || fail "this machine's apt sources name no mirror for $release; set OMBRELT_FRESH_MIRROR"
updates=$(apt_source_uri "$release-updates" "${OMBRELT_APT_SOURCES:-/etc/apt}")
updates=${updates:-$mirror}
security=${OMBRELT_FRESH_SECURITY:-$(apt_source_uri "$release-security" "${OMBRELT_APT_SOURCES:-/etc/apt}")}
echo "mirror: $mirror; updates: $updates; security: ${security:-none named here}"

[[ $(id -u) -eq 0 ]] || fail "needs root (debootstrap, chroot, mounts)"
for tool in debootstrap chroot Xvfb xdotool findmnt; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done

# --- The package ----------------------------------------------------------------------------
if [[ -f $arg && $arg == *.deb ]]; then
    deb=$(realpath "$arg")
else
    step "building the package in $arg"
    source "$src/tests/package/build-package.sh"
    build_package "$src" "$arg"
fi
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes)"
echo "Depends: $(dpkg-deb -f "$deb" Depends)"

# --- The base system, bootstrapped once and kept untouched ----------------------------------
base=$cache/bookworm
mkdir -p "$cache"
if [[ ! -x $base/usr/bin/apt-get ]]; then
    step "bootstrapping Debian 12 (minbase) into $base"
    # Built beside and renamed when whole, so a run cut short never leaves a half system to reuse.
    rm -rf "$base.partial"
    debootstrap --variant=minbase "$release" "$base.partial" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
        fail "debootstrap failed; see $cache/debootstrap.log"
    mv "$base.partial" "$base"
else
    step "reusing the base system in $base"
fi

# Every run installs into its own copy, so each install meets a system nothing was added to.
root=$(mktemp -d "$cache/run.XXXXXX")
xvfb_pid=""
pids=()
mounted=()
cleanup() {
    local status=$?
    for p in "${pids[@]}" $xvfb_pid; do
        if kill -0 "$p" 2>/dev/null; then
            kill "$p" 2>/dev/null || true
            wait "$p" 2>/dev/null || true
        fi
    done
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" 2>/dev/null || true
    done
    # Never delete through a mount that is still there: it could be the host's own /dev or /tmp.
    if findmnt -rn -o TARGET | grep -q "^$root"; then
        echo "fresh install test: something is still mounted under $root; left in place" >&2
    else
        rm -rf "$root"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

step "copying the base system"
cp -a "$base/." "$root/"

mount_in() { # TYPE SOURCE TARGET [OPTIONS]
    mkdir -p "$3"
    if [[ $1 == bind ]]; then
        mount --bind "$2" "$3"
    else
        mount -t "$1" -o "${4:-defaults}" "$2" "$3"
    fi
    mounted+=("$3")
}
mount_in proc proc "$root/proc"
# A /dev of its own with only the usual nodes: package scripts can never touch the host's devices.
mount_in tmpfs dev "$root/dev" mode=755
mknod -m 666 "$root/dev/null" c 1 3
mknod -m 666 "$root/dev/zero" c 1 5
mknod -m 666 "$root/dev/full" c 1 7
mknod -m 666 "$root/dev/random" c 1 8
mknod -m 666 "$root/dev/urandom" c 1 9
mknod -m 666 "$root/dev/tty" c 5 0
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
mount_in tmpfs shm "$root/dev/shm" mode=1777
mount_in devpts devpts "$root/dev/pts" newinstance,ptmxmode=666
ln -s pts/ptmx "$root/dev/ptmx"

# As a fresh Debian 12 install is set up: the release, its updates and security updates, from
# the mirrors this machine uses.
{
    echo "deb $mirror $release main"
    echo "deb $updates $release-updates main"
    [[ -z $security ]] || echo "deb $security $release-security main"
} >"$root/etc/apt/sources.list"
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
# No services start inside the chroot.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
cp "$deb" "$root/tmp/"
debname=$(basename "$deb")

in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"; }

step "apt-get update"
in_root apt-get update -q >"$root/tmp/update.log" 2>&1 || {
    cat "$root/tmp/update.log" >&2
    fail "apt-get update failed"
}

# --- What apt will pull in, and from where --------------------------------------------------
step "resolving ./$debname"
in_root sh -c "cd /tmp && apt-get install -s -y ./$debname" >"$root/tmp/plan.txt" 2>&1 || {
    cat "$root/tmp/plan.txt" >&2
    fail "apt cannot resolve the package's dependencies from Debian's archive"
}
grep '^Inst ' "$root/tmp/plan.txt" >"$root/tmp/inst.txt" || true
pulled=$(grep -vc '^Inst ombrelt-characters ' "$root/tmp/inst.txt" || true)
# Every package but ours must come from Debian's archive (apt names the release it takes it from).
foreign=$(grep -v '^Inst ombrelt-characters ' "$root/tmp/inst.txt" | grep -v ' (.* Debian[-A-Za-z ]*:' || true)
[[ -z $foreign ]] || fail "apt would take packages from outside Debian's archive:
$foreign"
upgraded=$(grep -c '^Inst [^ ]* \[' "$root/tmp/inst.txt" || true)
echo "apt pulls in $pulled packages ($upgraded of them newer versions of base packages), all from Debian's archive:"
grep -v '^Inst ombrelt-characters ' "$root/tmp/inst.txt" | awk '{print $2}' | sort | paste -sd' ' | fold -s -w 100
echo "archives apt names for them (packages each):"
grep -v '^Inst ombrelt-characters ' "$root/tmp/inst.txt" | grep -o ' ([^ ]* [^[]*\[' |
    sed 's/^ ([^ ]* //; s/ \[$//' | tr ',' '\n' | sed 's/^ *//' | sort | uniq -c

# --- The install ----------------------------------------------------------------------------
step "apt-get install -y ./$debname"
in_root sh -c "cd /tmp && apt-get install -y -q ./$debname" >"$root/tmp/install.log" 2>&1 || {
    tail -n 40 "$root/tmp/install.log" >&2
    fail "apt-get install failed"
}
status=$(in_root dpkg-query -W -f '${Status}' ombrelt-characters)
[[ $status == "install ok installed" ]] || fail "the package is not installed: $status"
in_root apt-get check -q >/dev/null || fail "apt finds broken dependencies after the install"
for program in zelkin morvand quistle ombatch; do
    [[ $(in_root sh -c "command -v $program") == /usr/bin/$program ]] ||
        fail "$program is not on the PATH"
done
echo "installed: $(in_root dpkg-query -W -f '${Package} ${Version}' ombrelt-characters)"

# --- The installed programs -----------------------------------------------------------------
step "starting the installed programs"
in_root ombatch --help >"$root/tmp/help.txt" || fail "ombatch --help failed"
grep -q convert "$root/tmp/help.txt" && grep -q extract "$root/tmp/help.txt" ||
    fail "ombatch --help does not name its commands"
# The installed ombatch finds the installed template.
cp "$src/converter/tests/cases/figures_clear/source.bmp" "$root/tmp/source.bmp"
in_root ombatch convert --block 0,0 /tmp/source.bmp -o /tmp/sheet.bmp >/dev/null ||
    fail "the installed ombatch cannot convert"
[[ $(stat -c %s "$root/tmp/sheet.bmp") -eq 62518 ]] || fail "the converted sheet has the wrong size"

# The X server runs on the host; its socket is bound into the chroot's /tmp/.X11-unix.
display=""
for n in $(seq $((300 + RANDOM % 400)) 999); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
        display=$n
        break
    fi
done
[[ -n $display ]] || fail "no free X display number"
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$root/tmp/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [[ -S /tmp/.X11-unix/X$display ]] && break
    sleep 0.1
done
[[ -S /tmp/.X11-unix/X$display ]] || fail "Xvfb did not start"
mount_in bind /tmp/.X11-unix "$root/tmp/.X11-unix"
export DISPLAY=:$display
mkdir -m 700 "$root/tmp/runtime"

start() {
    chroot "$root" env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 DISPLAY=":$display" \
        XDG_RUNTIME_DIR=/tmp/runtime "$@" >>"$root/tmp/programs.log" 2>&1 &
    pids+=($!)
}
stop_last() {
    local p=${pids[-1]}
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
}
wait_window() {
    for _ in $(seq 1 150); do
        if xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; then
            echo "window: $1"
            return 0
        fi
        sleep 0.2
    done
    tail -n 20 "$root/tmp/programs.log" >&2
    fail "no window '$1' appeared"
}
choose_mode() {
    wait_window '^モード選択$'
    local id
    id=$(xdotool search --onlyvisible --name '^モード選択$' | head -n 1)
    xdotool mousemove --window "$id" 120 236 click 1
}

# The editor names the installed template in its caption once it has loaded it.
start zelkin
wait_window '^ＯＭＢＲＥＬＴ用キャラクターエディタ +FILE : base\.bmp$'
stop_last
start zelkin /tmp/sheet.bmp
wait_window '^ＯＭＢＲＥＬＴ用キャラクターエディタ +FILE : sheet\.bmp$'
stop_last
start quistle
wait_window '^ファイル抽出　ＤＴＸ→ＢＭＰ$'
stop_last
start morvand
choose_mode
wait_window '^ＲＰＧツクール→ＯＭＢＲＥＬＴ$'
stop_last

step "done"
echo "fresh install test: all checks passed"

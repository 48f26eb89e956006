#!/usr/bin/env bash
# The mirrors that the fresh-install test takes from a machine's apt sources, over made-up apt
# folders in both formats.
set -euo pipefail
src=$(cd "$(dirname "$0")/../.." && pwd)
source "$src/tests/package/apt-sources.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
expect() { # FOLDER SUITE WANTED
    local got
    got=$(apt_source_uri "$2" "$work/$1")
    if [[ $got != "$3" ]]; then
        echo "FAIL $1 $2: got '$got', wanted '$3'" >&2
        failures=$((failures + 1))
    fi
}

# deb822 only, as a Debian 12 install writes it; another vendor's stanza and a disabled one.
mkdir -p "$work/deb822/sources.list.d"
cat >"$work/deb822/sources.list.d/debian.sources" <<'X'
Types: deb deb-src
# a comment inside the stanza
URIs: file:/srv/apt/mirror/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: file:/srv/apt/sources-only/debian-security
Suites: bookworm-security
Components: main

Types: deb
Enabled: no
URIs: file:/srv/apt/disabled/debian-security
Suites: bookworm-security
Components: main

Types: deb
URIs: file:/srv/apt/mirror/debian-security
 file:/srv/apt/second/debian-security
Suites: bookworm-security
Components: main
X
cat >"$work/deb822/sources.list.d/vendor.sources" <<'X'
Types: deb
URIs: file:/srv/apt/vendor/apt
Suites: nodistro
Components: main
X
printf 'deb file:/srv/apt/ignored/debian bookworm main\n' >"$work/deb822/sources.list.d/old.list.disabled"
expect deb822 bookworm file:/srv/apt/mirror/debian
expect deb822 bookworm-updates file:/srv/apt/mirror/debian
expect deb822 bookworm-security file:/srv/apt/mirror/debian-security
expect deb822 nodistro file:/srv/apt/vendor/apt
expect deb822 sid ""

# The one-line format, with options, comments and source entries.
mkdir -p "$work/oneline/sources.list.d"
cat >"$work/oneline/sources.list" <<'X'
# deb file:/srv/apt/commented/debian bookworm main
deb-src file:/srv/apt/src/debian bookworm main
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] file:/srv/apt/local/debian/ bookworm main contrib
deb file:/srv/apt/local/debian/ bookworm-updates main   # trailing comment
X
printf 'deb file:/srv/apt/security/debian-security bookworm-security main\n' \
    >"$work/oneline/sources.list.d/security.list"
expect oneline bookworm file:/srv/apt/local/debian/
expect oneline bookworm-updates file:/srv/apt/local/debian/
expect oneline bookworm-security file:/srv/apt/security/debian-security

# sources.list first, then sources.list.d in name order, whatever the format.
mkdir -p "$work/mixed/sources.list.d"
: >"$work/mixed/sources.list"
printf 'Types: deb\nURIs: file:/srv/apt/a/debian\nSuites: bookworm\n' >"$work/mixed/sources.list.d/a.sources"
printf 'deb file:/srv/apt/b/debian bookworm main\n' >"$work/mixed/sources.list.d/b.list"
expect mixed bookworm file:/srv/apt/a/debian

# No apt folder at all.
expect missing bookworm ""

[[ $failures -eq 0 ]] || exit 1
echo "apt sources: all cases passed"

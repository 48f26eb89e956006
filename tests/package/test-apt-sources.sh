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
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://sources-only.example/debian-security
Suites: bookworm-security
Components: main

Types: deb
Enabled: no
URIs: http://disabled.example/debian-security
Suites: bookworm-security
Components: main

Types: deb
URIs: http://mirror.example/debian-security
 http://second.example/debian-security
Suites: bookworm-security
Components: main
X
cat >"$work/deb822/sources.list.d/vendor.sources" <<'X'
Types: deb
URIs: https://vendor.example/apt
Suites: nodistro
Components: main
X
printf 'deb http://ignored.example/debian bookworm main\n' >"$work/deb822/sources.list.d/old.list.disabled"
expect deb822 bookworm http://mirror.example/debian
expect deb822 bookworm-updates http://mirror.example/debian
expect deb822 bookworm-security http://mirror.example/debian-security
expect deb822 nodistro https://vendor.example/apt
expect deb822 sid ""

# The one-line format, with options, comments and source entries.
mkdir -p "$work/oneline/sources.list.d"
cat >"$work/oneline/sources.list" <<'X'
# deb http://commented.example/debian bookworm main
deb-src http://src.example/debian bookworm main
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://local.example/debian/ bookworm main contrib
deb http://local.example/debian/ bookworm-updates main   # trailing comment
X
printf 'deb http://security.example/debian-security bookworm-security main\n' \
    >"$work/oneline/sources.list.d/security.list"
expect oneline bookworm http://local.example/debian/
expect oneline bookworm-updates http://local.example/debian/
expect oneline bookworm-security http://security.example/debian-security

# sources.list first, then sources.list.d in name order, whatever the format.
mkdir -p "$work/mixed/sources.list.d"
: >"$work/mixed/sources.list"
printf 'Types: deb\nURIs: http://a.example/debian\nSuites: bookworm\n' >"$work/mixed/sources.list.d/a.sources"
printf 'deb http://b.example/debian bookworm main\n' >"$work/mixed/sources.list.d/b.list"
expect mixed bookworm http://a.example/debian

# No apt folder at all.
expect missing bookworm ""

[[ $failures -eq 0 ]] || exit 1
echo "apt sources: all cases passed"

# Sourced by the package tests. build_package SRC BUILD configures BUILD when it has no cache,
# builds it, packs it anew and sets `deb` to the one package made; `fail` is the caller's.
build_package() {
    local src=$1 build=$2
    if [[ ! -f $build/CMakeCache.txt ]]; then
        cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    fi
    cmake --build "$build" -j "$(nproc)" >/dev/null
    rm -f "$build"/ombrelt-characters_*.deb
    (cd "$build" && cpack -G DEB >/dev/null)
    local debs=("$build"/ombrelt-characters_*.deb)
    [[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "cpack made no single package in $build"
    deb=${debs[0]}
}

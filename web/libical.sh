#!/usr/bin/env bash
# libical for the page: Debian's source of the very version the command line links (libical3
# 3.0.16-1), fetched with apt-get from the machine's own Debian mirror, its checksum checked,
# built with emscripten into the cache as a lean static library (only the C libraries: no glib, ICU or Berkeley DB
# parts; the zone data is the system's, laid into the page's file system). Once: later runs find
# it built. web/libical.sh CACHE; prints the install prefix (its lib/pkgconfig finds it).
set -euo pipefail
cache=${1:?usage: web/libical.sh CACHE}

version=3.0.16
debian_version=3.0.16-1
tarball=libical3_$version.orig.tar.gz
sha256=b44705dd71ca4538c86fb16248483ab4b48978524fb1da5097bd76aa2e0f0c33
flags="-Oz -DNDEBUG"
# Nothing of the building machine goes into the page: the sources' paths in libical's messages
# are written from the source folder on (-ffile-prefix-map), and its compiled-in zone folder lies
# under a fixed prefix rather than under the cache, wherever the cache is; the library is
# installed into the cache all the same (cmake --install --prefix).
built_prefix=/libical

here=$(cd "$(dirname "$0")" && pwd)
work=$cache/libical-$debian_version
prefix=$work/wasm
# What the built library depends on: a change to this script or to the compiler builds it again.
key=$( (cat "$here/libical.sh"; emcc --version | sed -n 1p) | sha256sum | cut -c1-16)
if [ -f "$prefix/built" ] && [ "$(cat "$prefix/built")" = "$key" ]; then
    echo "$prefix"
    exit 0
fi
mkdir -p "$work"
# Two set-ups at once (tests, other build folders) build it once: the second waits, then finds it.
exec 9>"$work/lock"
flock 9
if [ -f "$prefix/built" ] && [ "$(cat "$prefix/built")" = "$key" ]; then
    echo "$prefix"
    exit 0
fi
log=$work/build.log
: > "$log"

if ! echo "$sha256  $work/$tarball" | sha256sum -c --status 2>/dev/null; then
    # A private apt state: the machine's Debian sources as deb-src, read into lists of our own,
    # so the system's configuration and lists stay as they are.
    apt=$work/apt
    rm -rf "$apt"
    mkdir -p "$apt/lists/partial" "$apt/sources.list.d" "$apt/download"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt/sources.list.d/${f##*/}"
    done
    [ -f /etc/apt/sources.list ] && sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > "$apt/sources.list"
    touch "$apt/sources.list"
    options=(-o "Dir::Etc::sourcelist=$apt/sources.list" -o "Dir::Etc::sourceparts=$apt/sources.list.d"
        -o "Dir::State::Lists=$apt/lists" -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")
    apt-get "${options[@]}" update >>"$log" 2>&1 ||
        { echo "libical.sh: apt-get update of the Debian source lists failed (see $log)" >&2; exit 1; }
    (cd "$apt/download" && apt-get "${options[@]}" source --download-only --tar-only \
        "libical3=$debian_version") >>"$log" 2>&1 ||
        { echo "libical.sh: could not fetch Debian's source of libical3 $debian_version (see $log)" >&2; exit 1; }
    # apt checked it against the signed index already; the pinned sum holds it to this version.
    if ! echo "$sha256  $apt/download/$tarball" | sha256sum -c --status; then
        echo "libical.sh: $tarball does not have the expected SHA-256 $sha256; not built" >&2
        exit 1
    fi
    mv "$apt/download/$tarball" "$work/$tarball"
    rm -rf "$apt"
fi

rm -rf "$work/src" "$work/build" "$prefix"
mkdir -p "$work/src"
tar -xzf "$work/$tarball" -C "$work/src" --strip-components=1
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S "$work/src" -B "$work/build" -G Ninja \
    -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DCMAKE_C_FLAGS_MINSIZEREL="$flags -ffile-prefix-map=$work/src=libical-$version" \
    -DCMAKE_INSTALL_PREFIX="$built_prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DSTATIC_ONLY=ON -DICAL_GLIB=OFF -DICAL_GLIB_VAPI=OFF \
    -DGOBJECT_INTROSPECTION=OFF -DICAL_BUILD_DOCS=OFF -DENABLE_GTK_DOC=OFF \
    -DLIBICAL_BUILD_TESTING=OFF -DUSE_BUILTIN_TZDATA=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_ICU=ON -DCMAKE_DISABLE_FIND_PACKAGE_BerkeleyDB=ON \
    >>"$log" 2>&1 || { echo "libical.sh: configuring libical failed (see $log)" >&2; exit 1; }
{ cmake --build "$work/build" && cmake --install "$work/build" --prefix "$prefix"; } >>"$log" 2>&1 ||
    { echo "libical.sh: building libical failed (see $log)" >&2; exit 1; }
# pkg-config then finds the library where it was installed.
sed -i "s|^prefix=.*|prefix=$prefix|" "$prefix"/lib/pkgconfig/*.pc
if grep -lF "$work" "$prefix"/lib/*.a >>"$log"; then
    echo "libical.sh: the built library holds the build folder's path $work (see $log)" >&2
    exit 1
fi
# Its licence travels with the page that carries it.
mkdir -p "$prefix/share/licenses"
cp "$work/src"/LICENSE "$work/src"/LICENSE.LGPL21.txt "$work/src"/LICENSE.MPL2.txt "$prefix/share/licenses/"
rm -rf "$work/src" "$work/build"
echo "$key" > "$prefix/built"
echo "$prefix"

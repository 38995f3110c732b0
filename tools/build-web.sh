#!/usr/bin/env bash
# Builds Ferrolane for the browser: the libraries it links, compiled to WebAssembly from Debian's
# own source packages (pinned below, checked against their hashes), then the game into build/web/
# (the page, its script, the module and the content package; CMake's own files in build/web-cmake).
#
# The libraries are built once per machine into a cache outside the clone, one folder per emscripten
# version, each library stamped with its pinned version and recipe, so a second run reuses them and
# a library whose pin or recipe changed is built again (with the libraries built after it):
#   ${FL_WEB_DEPS_CACHE:-~/.cache/ferrolane/web-deps}/<key>/   (build/web-deps points at it)
#
#   tools/build-web.sh            the libraries (when not cached), then the game
#   tools/build-web.sh --deps     the libraries only
# Needs emscripten (tools/install-deps.sh --web); Debian's emscripten cannot download its ports,
# so every library comes from source here, and OpenAL is emscripten's own (on Web Audio).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

deps_only=0
for arg in "$@"; do
  case $arg in
    --deps) deps_only=1 ;;
    -h | --help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "build-web.sh: unknown option '$arg' (see --help)" >&2; exit 2 ;;
  esac
done

# emscripten's JavaScript optimiser needs Debian's acorn (node-acorn), which a node not built by
# Debian does not look for on its own.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

if ! command -v emcc >/dev/null 2>&1; then
  echo "build-web.sh: emscripten is not installed (tools/install-deps.sh --web installs it)" >&2
  exit 1
fi

# Debian source packages, in build order: name, version, SHA-256 of the .dsc (which holds the
# hashes of the tarballs, checked before unpacking).
pins=(
  "libsdl2 2.26.5+dfsg-1 95b9a18130d98164e7856eca8ac1a2eb65d822ac4872ef8862ceed2cb1662136"
  "bullet 3.24+dfsg-2 ce142e57647b58d72a976d5dd1612da8e305fe7374a356db474c21af271498c3"
  "freetype 2.12.1+dfsg-5+deb12u4 eead829b4bc79107e8e79c4da006110dffe264f9d48b3ba02f76cf7e84b64389"
  "harfbuzz 6.0.0+dfsg-3 a03b89402656feb6e9b1439f69b55f3cfbd7b1c70a71e18819f0396d1a6fd607"
  "fribidi 1.0.8-2.1 7efd56752103ca3ea6190bbc3ee49b613bc131cd7551fb64c6e9d233d4496553"
  "sqlite3 3.40.1-2+deb12u2 ee3459ae9d00939741c7708fc1b8ce1bde12d8c3fb1dfa005bbbc8651d884e23"
  "icu 72.1-3+deb12u1 8fd50a21664422b2dd5df4e20175dce3396c89a3a85363db26dd4529bba62a92"
  "libjpeg-turbo 1:2.1.5-2 d718ead0dfbcbc8523665c02a7f7152e31039ded641d022868722623bb3b486d"
)

cache=${FL_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ferrolane/web-deps}
em_version=$(emcc --version | head -1)
key=$(printf '%s\n' "$em_version" | sha256sum | cut -c1-16)
prefix=$cache/$key
src=$cache/src
work=$cache/work
jobs=${FL_JOBS:-$(nproc 2>/dev/null || echo 2)}
mkdir -p "$prefix" "$src" "$work"

# A private apt state for the source index, so the machine's own sources and lists stay as they are.
apt_dir=$cache/apt
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/nonexistent
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=1
          -o APT::Sandbox::User=root)

fetch_sources() {
  local missing=()
  for pin in "${pins[@]}"; do
    read -r name version sum <<<"$pin"
    local dsc=$src/${name}_${version#*:}.dsc
    if [ ! -f "$dsc" ] || ! echo "$sum  $dsc" | sha256sum -c --status; then missing+=("$name=$version"); fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  cat >"$apt_dir/sources.list" <<'EOF'
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main
EOF
  echo "== fetching the sources of ${missing[*]}"
  apt-get "${apt_opts[@]}" -qq update
  local failed=()
  for m in "${missing[@]}"; do
    (cd "$src" && apt-get "${apt_opts[@]}" -qq source --download-only "$m") || failed+=("$m")
  done
  for pin in "${pins[@]}"; do
    read -r name version sum <<<"$pin"
    local dsc=$src/${name}_${version#*:}.dsc
    if [ -f "$dsc" ] && ! echo "$sum  $dsc" | sha256sum -c --status; then
      echo "build-web.sh: $dsc does not match its pinned SHA-256; refusing to build from it" >&2
      exit 1
    fi
  done
  if [ ${#failed[@]} -gt 0 ]; then
    echo "build-web.sh: could not fetch ${failed[*]} from the Debian archive" >&2
    return 1
  fi
}

# Unpacks one package (with Debian's patches) into $work/<name> once its tarballs match the hashes
# in its .dsc (dpkg-source's own check is the signature's, and the .dsc's pinned hash stands for that).
unpack() {
  local name=$1 version=$2 dsc=${1}_${2#*:}.dsc
  (cd "$src" && sed -n '/^Checksums-Sha256:/,/^[A-Z]/p' "$dsc" | awk 'NF==3{print $1"  "$3}' | sha256sum -c --quiet) ||
    return 1
  rm -rf "${work:?}/$name"
  dpkg-source --no-check -x "$src/$dsc" "$work/$name" >/dev/null
  rm -f "$work"/*.orig*.tar.* "$work"/*.debian.tar.*  # the copies dpkg-source leaves beside it
}

# A library's stamp: its pin and the hash of its recipe (with the shared helper).
stamp() { { echo "$2"; declare -f "build_$1" emcmake_build; } | sha256sum | cut -c1-16; }
built() { [ "$(cat "$prefix/.built-$1" 2>/dev/null)" = "$(stamp "$1" "$2")" ]; }
done_with() { stamp "$1" "$2" >"$prefix/.built-$1"; rm -rf "${work:?}/$1" "${work:?}/$1-build"; echo "== $1 built"; }

emcmake_build() {  # name, then CMake options
  local name=$1; shift
  emcmake cmake -S "$work/$name" -B "$work/$name-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$work/$name-build" -j "$jobs" >/dev/null
  cmake --install "$work/$name-build" >/dev/null
}

build_libsdl2() {
  emcmake_build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
}

build_bullet() {
  emcmake_build bullet -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
    -DUSE_GLUT=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
}

build_freetype() {
  emcmake_build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_harfbuzz() {
  emcmake_build harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_BUILD_UTILS=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF \
    -DCMAKE_PREFIX_PATH="$prefix"
}

build_fribidi() {
  # The release tarball carries its generated tables; its configure cannot cross-compile, and the
  # library is plain C, so it is compiled here with the configuration header filled in.
  local lib=$work/fribidi/lib out=$prefix/include/fribidi
  mkdir -p "$out" "$prefix/lib/pkgconfig"
  sed -e 's/@PACKAGE@/fribidi/;s/@PACKAGE_NAME@/GNU FriBidi/;s/@PACKAGE_BUGREPORT@//' \
      -e 's/@FRIBIDI_VERSION@/1.0.8/;s/@FRIBIDI_MAJOR_VERSION@/1/;s/@FRIBIDI_MINOR_VERSION@/0/' \
      -e 's/@FRIBIDI_MICRO_VERSION@/8/;s/@FRIBIDI_INTERFACE_VERSION@/4/g;s/@SIZEOF_INT@/4/' \
      -e 's/@FRIBIDI_MSVC_BUILD_PLACEHOLDER@//' "$lib/fribidi-config.h.in" >"$out/fribidi-config.h"
  local objects=()
  for c in "$lib"/*.c; do
    emcc -O2 -DHAVE_STDLIB_H=1 -DHAVE_STRING_H=1 -DHAVE_STRINGIZE=1 -DSTDC_HEADERS=1 \
      -I"$out" -I"$lib" -c "$c" -o "${c%.c}.o"
    objects+=("${c%.c}.o")
  done
  emar rcs "$prefix/lib/libfribidi.a" "${objects[@]}"
  cp "$lib"/fribidi*.h "$out/"
  cat >"$prefix/lib/pkgconfig/fribidi.pc" <<EOF
prefix=$prefix
Name: fribidi
Description: Unicode bidirectional algorithm
Version: 1.0.8
Libs: -L\${prefix}/lib -lfribidi
Cflags: -I\${prefix}/include/fribidi
EOF
}

build_sqlite3() {
  # The single-file form is made by SQLite's own tools on this machine, then compiled to wasm.
  (cd "$work/sqlite3" && ./configure --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
  mkdir -p "$prefix/lib" "$prefix/include"
  # Exclusive locking by default: the page holds its save alone (one tab, the page's lock), and
  # write-ahead logging then keeps its index in memory instead of a shared-memory file, which the
  # browser's file system cannot map for real.
  emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_ENABLE_FTS5=0 -DSQLITE_DEFAULT_LOCKING_MODE=1 \
    -c "$work/sqlite3/sqlite3.c" -o "$work/sqlite3/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3/sqlite3.o"
  cp "$work/sqlite3/sqlite3.h" "$work/sqlite3/sqlite3ext.h" "$prefix/include/"
}

build_icu() {
  # The common library only (the name rules' character properties), with a data package holding
  # the one table those properties read from data (the emoji properties), cut from ICU's own.
  local s=$work/icu/source d=$work/icu/data-cut
  mkdir -p "$d/files" "$prefix/lib" "$prefix/include/unicode"
  icupkg -x uemoji.icu -d "$d/files" "$s/data/in/icudt72l.dat"
  echo uemoji.icu >"$d/list.txt"
  icupkg -tl -s "$d/files" -a "$d/list.txt" new "$d/icudt72l.dat"
  genccode -d "$d" "$d/icudt72l.dat"
  # Under the name the library looks for its built-in data by.
  sed -i 's/} icudt72l_dat=/} icudt72_dat=/' "$d/icudt72l_dat.c"
  local objects=("$d/icudt72l_dat.o")
  emcc -O2 -I"$s/common" -c "$d/icudt72l_dat.c" -o "$d/icudt72l_dat.o"
  local sources=("$s"/common/*.cpp) c
  for c in "${sources[@]}"; do objects+=("$c.o"); done
  printf '%s\n' "${sources[@]}" | xargs -P "$jobs" -I{} em++ -O2 -std=c++17 -DU_COMMON_IMPLEMENTATION \
    -DU_STATIC_IMPLEMENTATION -DU_ENABLE_DYLOAD=0 -DU_HAVE_MMAP=0 -I"$s/common" -c {} -o {}.o
  emar rcs "$prefix/lib/libicuuc.a" "${objects[@]}"
  cp "$s"/common/unicode/*.h "$prefix/include/unicode/"
}

build_libjpeg-turbo() {
  # The live picture of a race (its generated stand-in) is a JPEG; the SIMD code is x86's or Arm's.
  # CMake's type-size check misreads emscripten's objects, so wasm32's sizes are given.
  emcmake_build libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DWITH_JAVA=OFF -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DSIZE_T=4 -DUNSIGNED_LONG=4
}

# The header-only libraries the game uses come from this machine's Debian packages.
link_headers() {
  mkdir -p "$prefix/include"
  for h in nlohmann glm stb; do ln -sfn "/usr/include/$h" "$prefix/include/$h"; done
}

fetch_status=0
fetch_sources || fetch_status=$?
start=$(date +%s)
rebuild=0  # once one library is built again, those after it (which may use it) are too
for pin in "${pins[@]}"; do
  read -r name version _ <<<"$pin"
  [ "$rebuild" -eq 0 ] && built "$name" "$pin" && continue
  if [ ! -f "$src/${name}_${version#*:}.dsc" ] || ! unpack "$name" "$version" 2>/dev/null; then
    echo "build-web.sh: the source of $name $version is not available; the rest is built" >&2
    fetch_status=1
    continue
  fi
  echo "== building $name $version"
  "build_$name"
  done_with "$name" "$pin"
  rebuild=1
done
link_headers
ln -sfn "$prefix" "$root/build/web-deps" 2>/dev/null || { mkdir -p "$root/build"; ln -sfn "$prefix" "$root/build/web-deps"; }
echo "== libraries in $prefix ($(($(date +%s) - start)) s)"
if [ "$fetch_status" -ne 0 ]; then
  echo "build-web.sh: some libraries could not be built (above); the game needs them all" >&2
  exit 1
fi
[ "$deps_only" -eq 1 ] && exit 0

cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
for f in index.html ferrolane.js ferrolane.wasm ferrolane.data; do
  [ -f "build/web/$f" ] || { echo "build-web.sh: build/web/$f was not made" >&2; exit 1; }
done
echo "== the page is in build/web: ferrolane-server --web build/web serves it"

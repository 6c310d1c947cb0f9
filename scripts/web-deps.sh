#!/usr/bin/env bash
# Installs the web tool chain (Debian's emscripten and chromium, playwright-core from npm) and
# builds the libraries the application links for the web from Debian's source packages, each once
# per source version: emscripten's own ports download at build time, which cannot work here.
# The source packages come through a deb-src entry made from the machine's own apt source file.
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(emscripten chromium dpkg-dev xz-utils tcl binaryen brotli librsvg2-bin)

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}" >&2
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

source scripts/web-env.sh
mkdir -p "$web_cache/src" "$web_cache/build" "$web_prefix/stamps"
# One run at a time per cache: a second one waits here, then finds the libraries built (two at
# once would remove each other's build folders).
exec 9>"$web_cache/lock"
if ! flock -n 9; then
  echo "web-deps: waiting for another run on $web_cache to finish" >&2
  flock 9
fi

# A deb-src twin of every deb entry in the system's apt sources (same addresses, suites and
# components), so `apt-get source` can fetch what the installed -dev packages were built from.
ensure_deb_src() {
  local dir=/etc/apt/sources.list.d
  [ -f "$dir/arcade-deb-src.sources" ] || [ -f "$dir/arcade-deb-src.list" ] && return 0
  if [ -f "$dir/debian.sources" ]; then
    sed -e 's/^Types:.*$/Types: deb-src/' "$dir/debian.sources" | "${sudo[@]}" tee "$dir/arcade-deb-src.sources" >/dev/null
  elif grep -q '^deb ' /etc/apt/sources.list 2>/dev/null; then
    sed -n -e 's/^deb /deb-src /p' /etc/apt/sources.list | "${sudo[@]}" tee "$dir/arcade-deb-src.list" >/dev/null
  else
    echo "web-deps: no apt source file ($dir/debian.sources or /etc/apt/sources.list) to derive a deb-src entry from" >&2
    exit 1
  fi
  "${sudo[@]}" apt-get update -qq
}

# The newest source version apt offers for a source package.
source_version() {
  local uri
  uri=$(apt-get source --print-uris "$1" 2>/dev/null | grep -o "[^/ ']*\.dsc'" | head -1)
  if [ -z "$uri" ]; then
    echo "web-deps: apt offers no source for $1" >&2
    exit 1
  fi
  uri=${uri%.dsc\'}
  uri=${uri#*_}
  printf '%s\n' "${uri//%2b/+}"
}

# Unpacks a source package once into the cache; prints its folder.
fetch_source() {
  local pkg=$1 version=$2 dir="$web_cache/src/$1_$2"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq "$pkg" >/dev/null 2>&1) || {
      echo "web-deps: apt-get source $pkg=$version failed" >&2
      exit 1
    }
    touch "$dir/.unpacked"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}

cmake_lib() {
  local src=$1 build=$2; shift 2
  rm -rf "$build"
  emcmake cmake -S "$src" -B "$build" "${web_cmake_args[@]}" -DCMAKE_INSTALL_PREFIX="$web_prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 || { tail -30 "$build.log" >&2; return 1; }
  cmake --build "$build" -j "$web_jobs" >>"$build.log" 2>&1 || { tail -30 "$build.log" >&2; return 1; }
  cmake --install "$build" >>"$build.log" 2>&1 || { tail -30 "$build.log" >&2; return 1; }
}

cxx_flags="-O2 -fexceptions"
recipe_libsdl2() {
  cmake_lib "$1" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
}
recipe_freetype() {
  cmake_lib "$1" "$2" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
recipe_libsdl2_ttf() {
  cmake_lib "$1" "$2" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
}
recipe_libsdl2_image() {
  cmake_lib "$1" "$2" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF
  # Its installed package file asks for libjpeg and libpng even when stb_image reads both.
  sed -i -e 's/if(SDL2IMAGE_\(JPG\|PNG\) AND NOT SDL2IMAGE_VENDORED/if(SDL2IMAGE_\1 AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED/' \
    "$web_prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
}
recipe_libsdl2_mixer() {
  cmake_lib "$1" "$2" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
}
recipe_box2d() {
  cmake_lib "$1" "$2" -DCMAKE_CXX_FLAGS="$cxx_flags" -DBOX2D_BUILD_UNIT_TESTS=OFF \
    -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}
recipe_bullet() {
  cmake_lib "$1" "$2" -DCMAKE_CXX_FLAGS="$cxx_flags" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF \
    -DBUILD_CLSOCKET=OFF
}
recipe_fmtlib() {
  cmake_lib "$1" "$2" -DCMAKE_CXX_FLAGS="$cxx_flags" -DFMT_TEST=OFF -DFMT_DOC=OFF
}
recipe_spdlog() {
  cmake_lib "$1" "$2" -DCMAKE_CXX_FLAGS="$cxx_flags" -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_EXAMPLE=OFF \
    -DSPDLOG_BUILD_TESTS=OFF -DSPDLOG_BUILD_BENCH=OFF
}
# The amalgamation (one C file) is generated from the source tree by its own makefile (with tclsh).
recipe_sqlite3() {
  local src=$1 build=$2
  rm -rf "$build" && mkdir -p "$build"
  (
    cd "$build"
    "$src/configure" >"$build.log" 2>&1
    make -j "$web_jobs" sqlite3.c >>"$build.log" 2>&1
    emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -c sqlite3.c -o sqlite3.o
    emar rcs libsqlite3.a sqlite3.o
  ) || { tail -30 "$build.log" >&2; return 1; }
  install -D -m 644 "$build/sqlite3.h" "$web_prefix/include/sqlite3.h"
  install -D -m 644 "$build/libsqlite3.a" "$web_prefix/lib/libsqlite3.a"
}

# Header-only libraries: the Debian -dev packages' headers serve the web build too.
link_headers() {
  local dir
  for dir in nlohmann CLI glm; do
    [ -e "$web_prefix/include/$dir" ] || ln -s "/usr/include/$dir" "$web_prefix/include/$dir"
  done
  for dir in nlohmann_json glm CLI11; do
    [ -e "$web_prefix/share/cmake/$dir" ] || { mkdir -p "$web_prefix/share/cmake"; ln -s "/usr/share/cmake/$dir" "$web_prefix/share/cmake/$dir"; }
  done
}

# Builds one library unless its stamp (source version and recipe) is there; returns 1 on failure.
build_library() {
  local pkg=$1 recipe=recipe_${1//-/_} version key src start
  version=$(source_version "$pkg") || return 1
  key="$pkg-$version-$( (declare -f "$recipe" cmake_lib; echo "$cxx_flags") | sha1sum | cut -c1-10)"
  [ -f "$web_prefix/stamps/$key" ] && return 0
  echo "web-deps: building $pkg $version for the web" >&2
  src=$(fetch_source "$pkg" "$version") || return 1
  start=$SECONDS
  "$recipe" "$src" "$web_cache/build/$pkg" || { echo "web-deps: $pkg failed (log: $web_cache/build/$pkg.log)" >&2; return 1; }
  rm -f "$web_prefix/stamps/$pkg"-*
  touch "$web_prefix/stamps/$key"
  echo "web-deps: $pkg built in $((SECONDS - start)) s" >&2
}
build_chain() {
  local pkg
  for pkg in "$@"; do build_library "$pkg" || return 1; done
}

ensure_deb_src
# SDL2's configure runs its checks one at a time, for minutes on one core: the libraries that do
# not need SDL2 build meanwhile, and those that do (its ttf, image and mixer libraries; ttf also
# needs freetype) after both.
failed=0
build_chain libsdl2 &
sdl=$!
build_chain freetype box2d bullet fmtlib spdlog sqlite3 || failed=1
wait "$sdl" || failed=1
[ "$failed" -eq 0 ] && build_chain libsdl2-ttf libsdl2-image libsdl2-mixer || failed=1
[ "$failed" -eq 0 ] || exit 1
mkdir -p "$web_prefix/include"
link_headers

# The browser driver, without a browser of its own: the tests use Debian's chromium.
if [ ! -d "$web_playwright/node_modules/playwright-core" ]; then
  mkdir -p "$web_playwright"
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --silent --no-audit --no-fund --prefix "$web_playwright" \
    "playwright-core@$web_playwright_version" >&2
fi

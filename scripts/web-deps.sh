#!/usr/bin/env bash
# Builds the C libraries of the browser version with emscripten, from Debian's source packages.
#
# Emscripten would fetch its own SDL ports from the internet; we take the sources Debian ships
# instead (apt-get source, through a private apt directory, so the machine's apt configuration is
# never touched) and build each library once into a prefix kept outside the clone:
#   ${GLIMORA_WEB_CACHE:-~/.cache/glimora-web}/<key>/prefix
# The key names the package versions, the emscripten version and the recipe below, so a second
# run (or a second clone) reuses the prefix and a new version of anything builds a new one.
#
#   scripts/web-deps.sh            build what is missing, then print the prefix
#   scripts/web-deps.sh --prefix   only print the prefix the current versions would use
# JOBS sets the parallel compile jobs (default: all cores).
set -euo pipefail

# Bump when the build steps below change in a way that changes the libraries.
RECIPE=1
PACKAGES=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype sqlite3 utf8proc)
JOBS=${JOBS:-$(nproc)}
ROOT=${GLIMORA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/glimora-web}
log() { echo "web-deps: $*" >&2; }

# Debian's emscripten runs its JavaScript tools with the node modules Debian installs (acorn);
# a node from elsewhere does not look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
command -v emcc >/dev/null || { log "emcc is missing (scripts/install-deps.sh emscripten)"; exit 1; }

# ---- a private apt directory that knows the source index of the machine's own Debian release
APT=$ROOT/apt
mkdir -p "$APT/lists/partial" "$APT/archives/partial" "$APT/sources.list.d"
APT_OPTS=(-o Dir::Etc::SourceList="$APT/sources.list" -o Dir::Etc::SourceParts="$APT/sources.list.d"
  -o Dir::State::Lists="$APT/lists" -o Dir::Cache="$APT" -o Dir::Cache::archives="$APT/archives"
  -o APT::Sandbox::User="$(id -un)")
make_sources() {
  : >"$APT/sources.list"
  rm -f "$APT/sources.list.d/"*
  # One-line sources: every "deb" line again as "deb-src".
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$APT/sources.list"
  done
  # deb822 sources: the same stanzas with source types.
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" >"$APT/sources.list.d/$(basename "$f")"
  done
}
# The lists are refreshed once a day at most.
if [ -z "$(find "$APT/lists" -maxdepth 1 -name '*Sources*' -mtime -1 2>/dev/null | head -1)" ]; then
  make_sources
  log "updating the source index"
  apt-get "${APT_OPTS[@]}" update -qq >/dev/null
fi

# ---- versions -> key
versions=()
for p in "${PACKAGES[@]}"; do
  v=$(apt-cache "${APT_OPTS[@]}" showsrc "$p" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1)
  [ -n "$v" ] || { log "no source package $p in the index"; exit 1; }
  versions+=("$p=$v")
done
emver=$(emcc -dumpversion)
key=$(printf '%s\n' "recipe=$RECIPE" "emscripten=$emver" "${versions[@]}" | sha256sum | cut -c1-16)
DIR=$ROOT/$key
PREFIX=$DIR/prefix
if [ "${1:-}" = "--prefix" ]; then echo "$PREFIX"; exit 0; fi
if [ -f "$PREFIX/.complete" ]; then echo "$PREFIX"; exit 0; fi

log "building into $DIR (${versions[*]}, emscripten $emver, $JOBS jobs)"
start=$(date +%s)
# A run that was cut short goes on where it stopped: each finished library leaves a stamp.
SRC=$DIR/src
mkdir -p "$SRC" "$PREFIX" "$DIR/build"
printf '%s\n' "emscripten=$emver" "${versions[@]}" >"$DIR/versions.txt"

# ---- sources: download the Debian source packages (kept, apt skips what it has) and unpack them
# with Debian's patches
mkdir -p "$ROOT/downloads"
for pv in "${versions[@]}"; do
  p=${pv%%=*} v=${pv#*=}
  (cd "$ROOT/downloads" && apt-get "${APT_OPTS[@]}" source --download-only -qq "$p=$v" >/dev/null)
  [ -d "$SRC/$p" ] || dpkg-source --no-check -x "$ROOT/downloads/${p}_${v#*:}.dsc" "$SRC/$p" >/dev/null
done

# The SDL libraries are found through the CMake package files they install into the prefix.
CM=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX"
  -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG")
# The configure checks link hundreds of little programs: unoptimised, without emcc's start-up check.
export EMCC_SKIP_SANITY_CHECK=1
build() {  # name, cmake arguments...
  local name=$1
  shift
  [ -f "$PREFIX/.built-$name" ] && return 0
  log "  $name"
  rm -rf "$DIR/build/$name"
  emcmake cmake -S "$SRC/$name" -B "$DIR/build/$name" "${CM[@]}" "$@" >"$DIR/build/$name.log" 2>&1 ||
    { tail -30 "$DIR/build/$name.log" >&2; exit 1; }
  cmake --build "$DIR/build/$name" -j "$JOBS" >>"$DIR/build/$name.log" 2>&1 &&
    cmake --install "$DIR/build/$name" >>"$DIR/build/$name.log" 2>&1 ||
    { tail -30 "$DIR/build/$name.log" >&2; exit 1; }
  touch "$PREFIX/.built-$name"
}

# The libraries are built side by side where they do not need each other: SDL with freetype,
# utf8proc and SQLite, then the three SDL add-ons together. On a machine with few cores this keeps
# both busy through the configure steps, which run one check at a time.
sdl2() { build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF; }
freetype() {
  build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
}
sdl2_image() {
  build libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON
}
sdl2_ttf() { build libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF; }
sdl2_mixer() {
  build libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
}
utf8proc() { build utf8proc -DUTF8PROC_ENABLE_TESTING=OFF; }

# SQLite: the Debian source is the full tree; its configure script makes the one-file amalgamation
# (with the host's tclsh), which is then compiled on its own.
sqlite3() {
  [ -f "$PREFIX/.built-sqlite3" ] && return 0
  (
    log "  sqlite3"
    mkdir -p "$PREFIX/lib" "$PREFIX/include" "$DIR/build/sqlite3"
    cd "$DIR/build/sqlite3"
    "$SRC/sqlite3/configure" --quiet >"$DIR/build/sqlite3.log" 2>&1
    make sqlite3.c >>"$DIR/build/sqlite3.log" 2>&1
    emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 \
      -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_OMIT_DEPRECATED >>"$DIR/build/sqlite3.log" 2>&1
    emar rcs "$PREFIX/lib/libsqlite3.a" sqlite3.o
    cp sqlite3.h sqlite3ext.h "$PREFIX/include/"
    touch "$PREFIX/.built-sqlite3"
  ) || { tail -30 "$DIR/build/sqlite3.log" >&2; exit 1; }
}

# Runs each argument (a shell function) in the background and fails when any of them failed.
together() {
  local pids=() f status=0
  for f in "$@"; do
    "$f" &
    pids+=($!)
  done
  for f in "${pids[@]}"; do wait "$f" || status=1; done
  [ "$status" -eq 0 ] || { log "a library failed to build (logs above)"; exit 1; }
}
together sdl2 freetype utf8proc sqlite3
together sdl2_image sdl2_ttf sdl2_mixer

rm -rf "$DIR/build" "$SRC"
touch "$PREFIX/.complete"
log "done in $(($(date +%s) - start)) s"
echo "$PREFIX"

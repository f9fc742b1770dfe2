#!/usr/bin/env bash
# Builds the three libraries the web build links, libopenmpt, FreeType and
# libjpeg-turbo, with emscripten from Debian's own sources of the versions the
# desktop build links, so that both builds decode, hint and render alike.
#
#   scripts/weblibs.sh PREFIX
#
# Each library lands in PREFIX/NAME/ (include/, lib/) with a file "key" that
# names the source version, the emscripten version and this recipe. A library
# whose key already matches is left alone. Built libraries are also kept under
# MIRVO_WEB_CACHE (default ~/.cache/mirvo2-web/), outside any clone, so that a
# fresh clone (as CI makes) copies them instead of building them again; when
# that cache is missing or unwritable the library is built here as usual.
#
# Emscripten's own ports are not used: they download, and this machine builds
# offline. The compilers run niced and at most two at a time.
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: scripts/weblibs.sh PREFIX" >&2
  exit 2
fi
mkdir -p "$1"
prefix=$(cd "$1" && pwd)
# Two configures of one build folder take turns.
exec 9>"$prefix/.lock"
flock 9
cache=${MIRVO_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mirvo2-web}
jobs=${MIRVO_WEB_JOBS:-2}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# Raise when a library's build flags change: the keys then no longer match.
recipe=1
emversion=$(dpkg-query -W -f='${Version}' emscripten)

# The Debian source package and version behind an installed -dev package.
sourceof() {
  dpkg-query -W -f='${source:Package}=${source:Version}' "$1"
}

# Unpacks the named source package into the current folder and prints the
# folder it made.
fetchsource() {
  local apt=(apt-get source -qq)
  # apt's sandbox user cannot write into a folder root made.
  if [[ $(id -u) -eq 0 ]]; then apt+=(-o APT::Sandbox::User=root); fi
  "${apt[@]}" "$1" >/dev/null
  find . -mindepth 1 -maxdepth 1 -type d | head -n 1
}

buildjpeg() { # SOURCE INSTALL
  emcmake cmake -S "$1" -B "$1/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DENABLE_SHARED=0 -DENABLE_STATIC=1 -DWITH_TURBOJPEG=0 -DWITH_SIMD=0 \
    -DSIZE_T=4 >/dev/null
  # CMake misreads size_t under emscripten; SIZE_T=4 above tells it.
  nice cmake --build "$1/build" --target jpeg-static -j "$jobs" >/dev/null
  mkdir -p "$2/include" "$2/lib"
  cp "$1/build/libjpeg.a" "$2/lib/"
  cp "$1/jpeglib.h" "$1/jmorecfg.h" "$1/jerror.h" "$1/build/jconfig.h" "$2/include/"
}

buildfreetype() { # SOURCE INSTALL
  emcmake cmake -S "$1" -B "$1/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$2" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >/dev/null
  nice cmake --build "$1/build" -j "$jobs" >/dev/null
  cmake --install "$1/build" >/dev/null
}

# libopenmpt's own build system wants autotools or a make configuration per
# platform; its library is a plain list of C++ sources, compiled here as its
# Makefile.am lists them.
buildopenmpt() { # SOURCE INSTALL
  local sources
  sources=$(cd "$1" && grep -E '^MPT_FILES_(SRC_MPT|SRC_OPENMPT|COMMON|SOUNDBASE|SOUNDLIB|SOUNDDSP) \+= .*\.cpp$' Makefile.am \
    | awk '{print $3}'; printf '%s\n' libopenmpt/libopenmpt_c.cpp libopenmpt/libopenmpt_cxx.cpp \
    libopenmpt/libopenmpt_ext_impl.cpp libopenmpt/libopenmpt_impl.cpp)
  cat >"$1/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.20)
project(openmpt CXX)
add_library(openmpt STATIC $(echo $sources))
target_compile_features(openmpt PRIVATE cxx_std_17)
target_compile_options(openmpt PRIVATE -fexceptions)
target_compile_definitions(openmpt PRIVATE LIBOPENMPT_BUILD)
target_include_directories(openmpt PRIVATE . src common build/svn_version)
EOF
  emcmake cmake -S "$1" -B "$1/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE=-O2 >/dev/null
  nice cmake --build "$1/build" -j "$jobs" >/dev/null
  mkdir -p "$2/include/libopenmpt" "$2/lib"
  cp "$1/build/libopenmpt.a" "$2/lib/"
  cp "$1"/libopenmpt/libopenmpt{,_config,_version,_ext}.h "$1"/libopenmpt/libopenmpt{,_ext}.hpp \
    "$2/include/libopenmpt/"
}

# Puts library NAME, from the source of dev package DEV, into PREFIX/NAME:
# as it is, from the cache, or built.
provide() { # NAME DEV BUILDER
  local name=$1 source key here
  source=$(sourceof "$2")
  key="$source emscripten=$emversion recipe=$recipe"
  here=$prefix/$name
  if [[ -f $here/key && $(cat "$here/key") == "$key" ]]; then
    return
  fi
  rm -rf "$here"
  local stored
  stored=$cache/$(echo "$key" | tr ' =:~+' '_____')
  if [[ -f $stored/key && $(cat "$stored/key") == "$key" ]]; then
    echo "web libraries: $name from $stored"
    cp -a "$stored" "$here.part"
    mv "$here.part" "$here"
    return
  fi
  echo "web libraries: building $name ($source) with emscripten $emversion"
  local work
  work=$(mktemp -d "$prefix/$name.work.XXXX")
  (cd "$work" && "$3" "$(cd "$work" && fetchsource "$source")" "$work/install")
  echo "$key" >"$work/install/key"
  mv "$work/install" "$here"
  rm -rf "$work"
  keep "$here" "$stored"
}

# Stores a built library in the cache; a cache that cannot be written only
# costs the next clone a build.
keep() { # FROM TO
  if mkdir -p "$cache" 2>/dev/null && cp -a "$1" "$2.part.$$" 2>/dev/null; then
    rm -rf "$2"
    mv "$2.part.$$" "$2"
  else
    rm -rf "$2.part.$$"
    echo "web libraries: could not keep $1 in $cache" >&2
  fi
}

provide jpeg libjpeg62-turbo-dev buildjpeg
provide freetype libfreetype-dev buildfreetype
provide openmpt libopenmpt-dev buildopenmpt

#!/usr/bin/env bash
# Installs, from Debian's packages, whatever this machine lacks to build and test the suite. Safe to run again:
# it installs only what is missing.
set -euo pipefail

packages=(
  cmake ninja-build ccache pkg-config
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  libz-mingw-w64-dev
  clang libclang-rt-14-dev googletest libbenchmark-dev zlib1g-dev
  wine wine64 xvfb xauth pulseaudio x11-apps x11-utils imagemagick
  # the media tests' sound and video
  espeak-ng sox ffmpeg
  # Wine's own fonts (the caption buttons' symbols, the faces of dialogs, message boxes and menus), which an
  # install without recommended packages leaves out
  fonts-wine
  fonts-dejavu fonts-freefont-ttf fonts-liberation fonts-noto-cjk
  zip unzip
  # the XML reader the lesson scripts' XML export is checked with
  libxml2-utils
  # word lists the build makes the dictionaries from (hanja readings, Unihan, an English-French dictionary),
  # and the bzip2 reader for Unihan
  unicode-data libhangul-data dict-freedict-eng-fra libbz2-dev
  # the conversion tables' sources: ICU's uconv, python's codecs, perl's Encode (the C library's iconv comes with
  # libc6)
  icu-devtools python3 perl
  # the pinyin dictionary (readings, traditional forms) and the tagged Chinese word list (frequencies, parts
  # of speech) the build makes the Chinese library's dictionary from
  rime-data-terra-pinyin python3-jieba
  # the reading dictionary (kana readings with their kanji forms) the build makes the Japanese dictionary from
  skkdic
  # the font engine that draws the Cangjie keys' radicals from the CJK font at build time
  libfreetype-dev
  # the reference implementation of the bidirectional algorithm the line-order test compares with
  libfribidi-bin
  # the printer's tests: a print server with a PDF queue, the PDF's pages as pictures and text, and a Chinese,
  # Japanese and Korean face whose outlines printer drivers can send
  cups printer-driver-cups-pdf poppler-utils ghostscript fonts-wqy-zenhei
  # the speech recogniser's English acoustic model and pronouncing dictionary, and dpkg-dev for apt-get source;
  # the decoder's own command-line program, which the recogniser's benchmark measures itself against
  pocketsphinx-en-us dpkg-dev pocketsphinx
  # the exercise download's tests: an FTP server on 127.0.0.1 (the HTTP one is python's own)
  python3-pyftpdlib
  # the mail server the MAIL command's test sends to
  python3-aiosmtpd
  # the host tools the HTML engine's libraries, and its script interpreter's bindings and scripts, are
  # generated with (tools/build-netsurf.sh)
  gperf flex bison libhtml-parser-perl xxd
)

# Debian source packages the build compiles with every toolchain: the speech recogniser and its base library,
# the resampler that brings wave files of other rates to the acoustic model's, and the HTML engine of the HTML view's helper program (built once per toolchain by tools/build-netsurf.sh,
# which the CMake build runs, into a folder beside the source cache).
sources=(sphinxbase pocketsphinx speexdsp netsurf)
# They are unpacked once per version into this cache outside the checkout, one folder per package and version
# (for instance sphinxbase_0.8+5prealpha+1-16); the build takes the newest there (cmake/SourceCache.cmake).
source_cache=${OV_SOURCE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvan/sources}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
updated=0
update() {
  [ "$updated" = 1 ] && return 0
  $sudo apt-get update -qq
  updated=1
}

# The 32-bit Windows build's tests run under Wine's 32-bit loader, from Debian's i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "Adding the i386 architecture for Wine's 32-bit loader"
  $sudo dpkg --add-architecture i386
  updated=0
fi
# Its printing goes through CUPS and its windows through X's extensions, from 32-bit libraries of their own,
# which the loader only recommends.
packages+=(wine32:i386 libcups2:i386 libxrender1:i386 libxrandr2:i386 libxi6:i386 libxcursor1:i386
           libxcomposite1:i386 libxfixes3:i386 libxinerama1:i386 libxxf86vm1:i386)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A deb-src entry beside each deb entry of Debian's own archive, in a file of our own.
srclist=/etc/apt/sources.list.d/orvan-deb-src.sources
if ! apt-cache showsrc sphinxbase >/dev/null 2>&1 || [ -z "$(apt-cache showsrc sphinxbase 2>/dev/null)" ]; then
  if [ ! -f "$srclist" ]; then
    echo "Adding Debian's source entries ($srclist)"
    . /etc/os-release
    $sudo tee "$srclist" >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $VERSION_CODENAME $VERSION_CODENAME-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  fi
  updated=0
  update
fi

mkdir -p "$source_cache"
for s in "${sources[@]}"; do
  version=$(apt-cache showsrc --only-source "$s" | sed -n 's/^Version: //p' | sort -V | tail -1)
  upstream=${version#*:}
  upstream=${upstream%-*}
  [ -d "$source_cache/${s}_$version" ] && continue
  echo "Fetching the source package $s $version into $source_cache"
  work=$(mktemp -d "$source_cache/.fetch.XXXXXX")
  chmod 755 "$work"   # apt's download user writes there
  (cd "$work" && apt-get source -qq --only-source "$s=$version" >/dev/null)
  mv "$work/$s-$upstream" "$source_cache/${s}_$version"
  rm -rf "$work"
done

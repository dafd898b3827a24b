#!/usr/bin/env bash
# Installs, from Debian's packages, whatever this machine lacks to build and test the suite. Safe to run again:
# it installs only what is missing.
set -euo pipefail

packages=(
  cmake ninja-build ccache pkg-config
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  libz-mingw-w64-dev
  clang libclang-rt-14-dev googletest libbenchmark-dev zlib1g-dev
  wine wine64 xvfb xauth pulseaudio x11-apps imagemagick
  # the media tests' sound and video
  espeak-ng sox ffmpeg
  # Wine's own fonts (the caption buttons' symbols, the faces of dialogs, message boxes and menus), which an
  # install without recommended packages leaves out
  fonts-wine
  fonts-dejavu fonts-freefont-ttf fonts-liberation fonts-noto-cjk
  zip unzip
  # word lists the build makes the dictionaries from (hanja readings, Unihan, an English-French dictionary),
  # and the bzip2 reader for Unihan
  unicode-data libhangul-data dict-freedict-eng-fra libbz2-dev
  # the conversion tables' sources: ICU's uconv, python's codecs (the C library's iconv comes with libc6)
  icu-devtools python3
  # the pinyin dictionary (readings, traditional forms) and the tagged Chinese word list (frequencies, parts
  # of speech) the build makes the Chinese library's dictionary from
  rime-data-terra-pinyin python3-jieba
  # the font engine that draws the Cangjie keys' radicals from the CJK font at build time
  libfreetype-dev
  # the printer's tests: a print server with a PDF queue, the PDF's pages as pictures and text, and a Chinese,
  # Japanese and Korean face whose outlines printer drivers can send
  cups printer-driver-cups-pdf poppler-utils fonts-wqy-zenhei
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

#!/usr/bin/env bash
# Installs what is missing on a Debian machine and builds: everything, or
# only the targets named on the command line (tools/setup.sh vt480 ...).
# Used by quickstart.sh and test.sh; safe to run again.
#   --fuzz      also install clang and libFuzzer (tools/fuzz.sh asks for them)
#   --no-build  install only
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ=0
BUILD=1
targets=()
for arg in "$@"; do
  case "$arg" in
    --fuzz) FUZZ=1 ;;
    --no-build) BUILD=0 ;;
    -*) echo "unknown option $arg" >&2; exit 2 ;;
    *) targets+=(--target "$arg") ;;
  esac
done

PACKAGES=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev qt6-translations-l10n
  # Qt's platform interface, through which the tests hand over a close box,
  # clicks and keys as the window system does.
  qt6-base-private-dev
  libgtest-dev libbenchmark-dev
  libxlsxwriter-dev libzip-dev python3-xlwt libsqlite3-dev libssl-dev
  qt6-multimedia-dev
  # Faces with the metrics of Arial and Arial Narrow, which the printed
  # reports are laid out in; pdftotext, with which the tests read them back.
  fonts-liberation poppler-utils
  # A private X server and Qt's GTK3 platform theme: a file-dialog test runs
  # where the platform has a dialog of its own.
  xvfb qt6-gtk-platformtheme
  # A window manager that frames windows and keeps a desktop bar off the
  # free area, and the X library the test's desktop bar is written with:
  # where windows open on a real desktop is tested on that private server.
  openbox libxcb1-dev
)
# Only when fuzzing is asked for: the compiler and its sanitizer and
# libFuzzer runtimes.
if ((FUZZ)); then
  PACKAGES+=(clang libclang-rt-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

((BUILD)) || exit 0
BUILD_DIR="${BUILD_DIR:-build}"
# A compiler cache, where the machine has one, makes a rebuild in a fresh
# clone (or another work tree) take seconds instead of minutes.
launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" "${targets[@]}"

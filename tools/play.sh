#!/usr/bin/env bash
# Installs what is needed, builds the Windows binaries with the sample pack and runs the host
# under wine. Uses the current X display when there is one, else a virtual one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash tools/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"
build=$root/build/windows
"$root/cmake/wine-session" start "$build"
trap '"$root/cmake/wine-session" stop "$build"' EXIT
cd "$build/bin"
"$root/cmake/wine-run" ValdrisWin32.exe

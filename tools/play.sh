#!/usr/bin/env bash
# Installs what is needed, builds the Windows binaries with the sample pack and runs them under
# wine. Uses the current X display when there is one, else a virtual one.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"
build=build/windows
cmake/wine-session start "$build"
trap 'cmake/wine-session stop "$build"' EXIT
cd "$build/bin"
"$OLDPWD/cmake/wine-run" ValdrisWin32.exe

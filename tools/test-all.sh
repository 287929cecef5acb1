#!/usr/bin/env bash
# Installs what is needed, builds both presets and runs every test: natively under the
# sanitizers, then the Windows build under 32-bit wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc)

cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
native_rc=0
ctest --preset native -j "$jobs" || native_rc=$?

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
cmake/wine-session start build/windows
windows_rc=0
ctest --preset windows -j "$jobs" || windows_rc=$?
cmake/wine-session stop build/windows

echo "native tests: $([ $native_rc = 0 ] && echo passed || echo FAILED)"
echo "windows tests: $([ $windows_rc = 0 ] && echo passed || echo FAILED)"
[ $native_rc = 0 ] && [ $windows_rc = 0 ]

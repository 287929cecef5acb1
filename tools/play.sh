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
# Until the host program exists, the test host runs drovane.dll with the sample pack: arguments
# are the seconds to run and the keep-data flag.
"$OLDPWD/cmake/wine-run" ../tests/win32/clet_test_host.exe "${1:-10}" "${2:-1}"

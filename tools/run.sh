#!/usr/bin/env bash
# Installs what is missing and builds the system. (Starting the viewer against the simulated
# network comes with the viewer.)
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/tools/deps.sh"
"$top/tools/build.sh"
echo "Built: $(ls "${TELLARC_BUILD_DIR:-$top/build}/bin" | tr '\n' ' ')"

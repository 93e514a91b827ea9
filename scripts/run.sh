#!/usr/bin/env bash
# Sets up (when needed), builds and starts Pelmaron.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec build/pelmaron "$@"

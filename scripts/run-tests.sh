#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. No display
# is needed: window tests use Qt's offscreen platform.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
configure_and_build
ctest --test-dir "$build_dir" --output-on-failure -j2

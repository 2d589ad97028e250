#!/usr/bin/env bash
# Builds everything again with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-sanitized/) and runs every test there; the
# fuzz targets replay their seeds as tests. Any finding fails the run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
configure_and_build_sanitized
ctest --test-dir "$sanitized_dir" --output-on-failure -j2

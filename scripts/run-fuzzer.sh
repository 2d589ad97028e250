#!/usr/bin/env bash
# Runs one fuzz target (fuzz/fuzz_NAME.cpp) for SECONDS (default 60) at the
# lowest priority, starting from its seeds. The corpus it grows stays in
# build-sanitized/fuzz/corpus/fuzz_NAME; an input that fails lands in
# build-sanitized/fuzz/findings/ (turn it into a seed and a test).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

target=${1:?usage: scripts/run-fuzzer.sh fuzz_NAME [SECONDS]}
seconds=${2:-60}
install_missing_packages
configure_and_build_sanitized "$target"
corpus="$sanitized_dir/fuzz/corpus/$target"
findings="$sanitized_dir/fuzz/findings"
mkdir -p "$corpus" "$findings"
nice -n 19 "$sanitized_dir/bin/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$findings/$target-" "$corpus" "$repo_root/fuzz/seeds/$target"

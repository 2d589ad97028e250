#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it. Arguments
# are passed on (for example --port 1, --device /dev/ttyUSB0, --app-dir DIR).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
configure_and_build tdl6810app

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    echo "No display found. On a machine without one, run: xvfb-run -a $0 $*" >&2
    exit 1
fi
exec "$build_dir/bin/tdl6810app" "$@"

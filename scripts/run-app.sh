#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it. Arguments
# are passed on (for example --port 1, --device /dev/ttyUSB0, --app-dir DIR).
# Without --demo, --port or --device, and with no USB serial adapter plugged
# in, the application starts in demo mode against its built-in instrument.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
configure_and_build tdl6810app

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
    echo "No display found. On a machine without one, run: xvfb-run -a $0 $*" >&2
    exit 1
fi

instrument_chosen() {
    local arg
    for arg in "$@"; do
        case "$arg" in
        --demo | --port | --port=* | --device | --device=*) return 0 ;;
        esac
    done
    return 1
}

serial_adapter_present() {
    compgen -G '/dev/ttyUSB*' >/dev/null || compgen -G '/dev/ttyACM*' >/dev/null ||
        compgen -G '/dev/serial/by-id/*' >/dev/null
}

if ! instrument_chosen "$@" && ! serial_adapter_present; then
    echo "No serial adapter found: starting in demo mode (--demo)." >&2
    set -- --demo "$@"
fi
exec "$build_dir/bin/tdl6810app" "$@"

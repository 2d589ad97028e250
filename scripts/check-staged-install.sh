#!/usr/bin/env bash
# Installs the build tree into a staging folder and checks it there as a
# desktop, a software centre and a user would meet it: the desktop entry and
# the AppStream metadata validate, the icons and the manuals are in place, the
# manual pages render, the systemd unit example verifies, and the installed
# program answers --version and runs a headless verb against the installed
# defaults, with no build tree around.
# Usage: check-staged-install.sh BUILD_DIR
set -euo pipefail

build_dir="$(cd "$1" && pwd)"
staging="$(mktemp -d "$build_dir/staged-install.XXXXXX")"
trap 'rm -rf "$staging"' EXIT
# man reads the pages as an unprivileged user when it runs as root.
chmod 755 "$staging"
prefix="$staging/usr"
share="$prefix/share"

fail() {
    echo "staged install: $*" >&2
    exit 1
}

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

# Only the program's own folders; nothing of the tests, benchmarks or libraries.
for entry in "$prefix"/*; do
    case "${entry##*/}" in
    bin | share) ;;
    *) fail "unexpected ${entry#"$staging"}" ;;
    esac
done

desktop_files=("$share"/applications/*.desktop)
((${#desktop_files[@]} == 1)) || fail "expected one desktop entry, found ${#desktop_files[@]}"
desktop="${desktop_files[0]}"
app_id="$(basename "$desktop" .desktop)"
desktop-file-validate "$desktop"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry's icon is not $app_id"
exec_name="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop" | head -n1)"
[[ -x "$prefix/bin/$exec_name" ]] || fail "the desktop entry starts $exec_name, which is not installed"
# A first look needs no instrument: the entry's second action starts the demo.
grep -qx "Exec=$exec_name --demo" "$desktop" || fail "the desktop entry has no action that starts the demo"

metainfo="$share/metainfo/$app_id.metainfo.xml"
appstreamcli validate --no-net "$metainfo"

[[ -f "$share/icons/hicolor/scalable/apps/$app_id.svg" ]] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
    [[ -s "$share/icons/hicolor/${size}x$size/apps/$app_id.png" ]] || fail "no ${size}x$size icon"
done

for page in "$share"/man/man1/*.1.gz; do
    warnings="$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
    [[ -z "$warnings" ]] || fail "${page##*/} renders with warnings: $warnings"
    MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q '^NAME' || fail "${page##*/} does not render"
done
[[ -f "$share/man/man1/tdl6810app.1.gz" ]] || fail "no manual page for tdl6810app"
for file in manual/index.html manual/screenshot.png INIT/errmessage.dat INIT/LX7000.ini; do
    [[ -f "$share/tdl6810app/$file" ]] || fail "no $file"
done

# The program, run as a user who starts it for the first time.
app="$prefix/bin/tdl6810app"
home="$staging/home"
run_app() {
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$home/share" XDG_RUNTIME_DIR="$home/run" "$app" "$@"
}
mkdir -p "$home/run"
chmod 700 "$home/run"

version="$(run_app --version)"
[[ "$version" =~ ^tdl6810app\ [0-9.]+$ ]] || fail "--version printed \"$version\""
newest_release="$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n1)"
[[ "$version" == "tdl6810app $newest_release" ]] ||
    fail "the metainfo's newest release is $newest_release, the program is $version"

status_out="$(run_app status --demo)" || fail "status --demo failed"
grep -q '^InstrumentIdentity.ModelText=' <<<"$status_out" || fail "status --demo printed no identity"
[[ -f "$home/share/tdl6810app/INIT/errmessage.dat" ]] || fail "the per-user INIT was not seeded"

# A failure is told with the installed catalog's text and number.
if failure="$(run_app status --device "$staging/no-such-device" 2>&1)"; then
    fail "status on a missing device succeeded"
fi
grep -q 'no-such-device' <<<"$failure" && grep -q '(532)$' <<<"$failure" ||
    fail "a missing device gave: $failure"

"$prefix/bin/tdl6810-sim" --help >/dev/null || fail "the simulator does not start"

# The monitor service example runs the installed program's monitor verb.
unit="$share/tdl6810app/systemd/tdl6810app-monitor.service"
[[ -f "$unit" ]] || fail "no systemd unit example"
grep -q '^ExecStart=tdl6810app monitor ' "$unit" || fail "the systemd unit does not run the monitor verb"
# systemd-analyze checks it without a running systemd, given the staged program
# in place of the one on the search path; a warning counts as a failure.
if command -v systemd-analyze >/dev/null; then
    mkdir "$staging/unit"
    sed "s|^ExecStart=tdl6810app |ExecStart=$app |" "$unit" >"$staging/unit/${unit##*/}"
    warnings="$(systemd-analyze verify --man=no "$staging/unit/${unit##*/}" 2>&1)" ||
        fail "the systemd unit does not verify: $warnings"
    [[ -z "$warnings" ]] || fail "the systemd unit verifies with warnings: $warnings"
fi
echo "The staged install is complete and valid."

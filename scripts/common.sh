# Shared by run-app.sh and run-tests.sh: installs the Debian packages that are
# missing, then configures and builds in build/.

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$repo_root/build"

packages=(qt6-base-dev qt6-serialport-dev qt6-svg-dev qt6-translations-l10n fonts-ipafont-gothic xvfb xauth poppler-utils
          libgtest-dev libgmock-dev libbenchmark-dev cmake ninja-build g++ clang libclang-rt-14-dev
          scdoc librsvg2-bin desktop-file-utils appstream man-db python3
          libmosquitto-dev mosquitto mosquitto-clients openssl)

install_missing_packages() {
    local missing=()
    local package
    for package in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if ((${#missing[@]} == 0)); then
        return
    fi
    echo "Installing: ${missing[*]}"
    local sudo=()
    if ((EUID != 0)); then
        sudo=(sudo)
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# Builds the given targets (all when none are given).
configure_and_build() {
    cmake -S "$repo_root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build "$build_dir" -j2 ${1:+--target "$@"}
}

# The same with clang under AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitized/, the fuzz targets included.
sanitized_dir="$repo_root/build-sanitized"
configure_and_build_sanitized() {
    CC=clang CXX=clang++ cmake -S "$repo_root" -B "$sanitized_dir" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTDL_BUILD_FUZZ=ON
    cmake --build "$sanitized_dir" -j2 ${1:+--target "$@"}
}

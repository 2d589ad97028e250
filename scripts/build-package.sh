#!/usr/bin/env bash
# Installs what is missing, builds the application and packs it as a Debian
# package in build/ (tdl6810app_<version>_<arch>.deb). Install the package with
#   sudo apt install ./build/tdl6810app_*.deb
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# dpkg-shlibdeps computes the package's library dependencies from the binaries.
packages+=(dpkg-dev file)
install_missing_packages
configure_and_build
(cd "$build_dir" && cpack -G DEB)

# The Debian package: `cpack -G DEB` in the build tree packs whatever the install
# rules install, under /usr. Its library dependencies are computed from the
# binaries (dpkg-shlibdeps); only what no binary links is listed here.

set(CPACK_PACKAGE_NAME tdl6810app)
set(CPACK_PACKAGE_VENDOR "The TDL6810app developers")
set(CPACK_PACKAGE_CONTACT "The TDL6810app developers <tdl6810app@example.org>"
    CACHE STRING "Maintainer of the Debian package")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Thermometer data logger application for the TDL6810")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Downloads the manual and logged readings of a TDL6810 two-channel thermometer\n"
    "and data logger over a serial line, shows them with statistics, monitors both\n"
    "channels live, analyses logged data in a graph window, reads and changes the\n"
    "instrument's settings, prints lists and graphs, and saves data files and CSV.\n"
    "The user interface is Japanese. Every job also runs as a command-line verb\n"
    "without a display, and --demo runs against a built-in simulated instrument.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${TDL_HOMEPAGE_URL}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Japanese font of the windows and prints; opening the manual in a browser;
# Qt's own dialogs and buttons in Japanese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")

include(CPack)

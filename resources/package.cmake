# The Debian package (CPack DEB): `cmake --build build --target package` makes
# build/zuvo_<version>_<arch>.deb of what `cmake --install` lays out, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zuvo)
set(CPACK_PACKAGE_VENDOR "${ZUVO_MAKER_NAME}")
set(CPACK_PACKAGE_CONTACT "${ZUVO_MAKER_NAME} <${ZUVO_MAKER_MAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small, fast media player built around a playlist")
set(CPACK_PACKAGE_DESCRIPTION
  "Zuvo plays audio and video files one after another from a playlist. Its main window is a tiny borderless control panel; video plays in a separate window driven with the mouse. The playlist fills by drag and drop, from the command line or from list files (.zvl).")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZUVO_MAKER_URL}")
# Qt and GLib are linked and found by dpkg-shlibdeps. libmpv and libpulse
# are loaded at run time, so they are declared; so are a font for the
# Japanese texts and Qt's Wayland plugin, without which Zuvo cannot start on
# a Wayland session.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libmpv2, libpulse0, fonts-ipafont-gothic | fonts-noto-cjk, qt6-wayland")
# The association's first start refreshes the user's caches with these.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, xdg-utils")
include(CPack)

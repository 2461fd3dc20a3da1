# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package of both programs and the command line, made by CPack (`./dev package`).
# Its dependencies are those dpkg-shlibdeps finds for the installed programs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME reelwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Reelwick developers")
set(CPACK_PACKAGE_CONTACT "The Reelwick developers <reelwick@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Quake demo editor and Quake palette front-end")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Reelwick edits Quake demo recordings (.dem) of the protocols 15, 666 and 999: blocks and "
    "messages, undo, find, split, splice, compress and time fixing; reelwick-cli does the same "
    "from the command line. Lumatone95 keeps brightness settings, presets and mod folders for "
    "Quake, Quake II and Hexen II and starts the palette tool Lumatone and the games with them.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/COPYING)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Play in Engine and the launches want an engine; any of these will do.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "quakespasm | darkplaces")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)

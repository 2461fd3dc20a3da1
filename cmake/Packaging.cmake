# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages, made by CPack (`./dev package`) from the install components of data/:
# reelwick-cli (the demo library's command line; of Qt only its painting, for the map's PNG) and
# reelwick (the two desktop programs, which depend on it). Their other dependencies are those
# dpkg-shlibdeps finds for the installed programs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME reelwick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Reelwick developers")
set(CPACK_PACKAGE_CONTACT "The Reelwick developers <reelwick@example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL ${PROJECT_HOMEPAGE_URL})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/COPYING)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
if(REELWICK_GUI)
    list(APPEND CPACK_COMPONENTS_ALL desktop)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE reelwick)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The desktop package depends on the command line's of the same version.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_COMPONENT_DESKTOP_DEPENDS cli)

# Descriptions as Debian writes them: a summary, then lines of at most 80 columns. CPack
# indents them; an empty line separates paragraphs.
set(CPACK_DEBIAN_CLI_PACKAGE_NAME reelwick-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION video)
string(JOIN "\n" CPACK_DEBIAN_CLI_DESCRIPTION
    "read, check and transform Quake demo recordings"
    "reelwick-cli reads Quake demo recordings (.dem) of the network protocols 15"
    "(NetQuake), 666 (FitzQuake, QuakeSpasm) and 999 (RMQ) and prints what they"
    "hold, message by message, as text, JSON or a timeline of the clock and events."
    "It splits long demos into parts, splices several into one, compresses a demo"
    "to the moments around chosen events, rewrites its time stamps and deletes or"
    "changes blocks and messages, so that every file operation of the editor"
    "Reelwick can be scripted."
    ""
    "This package holds the command line alone; it needs no graphical libraries."
    "The package reelwick adds the desktop programs.")

set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME reelwick)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_SECTION video)
# Play in Engine and the launches want an engine; any of these will do. Help pages and
# addresses are opened through xdg-open, which falls back to sensible-browser; Lumatone95
# looks for either before it offers an address.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_SUGGESTS "quakespasm | darkplaces, sensible-utils")
string(JOIN "\n" CPACK_DEBIAN_DESKTOP_DESCRIPTION
    "Quake demo editor and Quake brightness settings"
    "Reelwick edits Quake demo recordings (.dem) of the network protocols 15, 666"
    "and 999: it lists a demo's blocks and messages, edits, inserts, deletes, copies"
    "and pastes them, searches their texts, rewrites the time stamps and shows a"
    "timeline of the clock and events. Every edit can be undone. Long demos can be"
    "split, several spliced into one, and a demo compressed to the moments around"
    "chosen events."
    ""
    "Lumatone95 keeps brightness settings, presets and modification folders for"
    "Quake, Quake II and Hexen II, and starts the palette tool Lumatone and the"
    "games with them.")
include(CPack)

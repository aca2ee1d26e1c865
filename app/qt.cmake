# The Linux program duanzu: Qt Widgets start-up, installation and packaging, the
# command-line program duanzu-cli (cli.cmake) included.
include(GNUInstallDirs)

# WIN32 only matters on Windows (no console); on Linux it changes nothing.
set(duanzu_app_id io.github.duanzu.DuanZu)
qt_add_executable(duanzu WIN32 main_qt.cpp)
target_link_libraries(duanzu PRIVATE adapter_qt)
# The bet and back-test windows are a library of their own, loaded when the menu
# first opens one (qt_more_windows.h), so the program maps none of their code at
# start. It lies in lib/duanzu/modules beside bin both in the build tree and
# installed (one folder down, so that the package needs no ldconfig call); the
# binary finds it by the path from its own folder. Symbols of the static libraries
# stay inside it.
set(duanzu_more_windows_dir lib/duanzu/modules)
set_target_properties(engine window PROPERTIES POSITION_INDEPENDENT_CODE ON)
add_library(duanzu-windows MODULE more_windows_library.cpp)
target_link_libraries(duanzu-windows PRIVATE window)
target_link_options(duanzu-windows PRIVATE -Wl,--exclude-libs,ALL)
set_target_properties(duanzu-windows PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
                      LIBRARY_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/${duanzu_more_windows_dir}")
target_compile_definitions(duanzu PRIVATE DUANZU_MORE_WINDOWS="../${duanzu_more_windows_dir}/duanzu-windows.so")
add_dependencies(duanzu duanzu-windows)
# The desktop entry's id, which Wayland compositors match the window with.
target_compile_definitions(duanzu PRIVATE DUANZU_APP_ID="${duanzu_app_id}")
# The window's icon in every size (CMakeLists.txt), compiled into the binary under
# :/icons (main_qt.cpp adds whatever it finds there) and installed into the hicolor theme.
qt_add_resources(duanzu duanzu_icons PREFIX /icons BASE "${PROJECT_SOURCE_DIR}/assets" FILES ${duanzu_icon_files})

# Installation: the binary and the command-line program, a desktop entry under the
# program's reverse-DNS id and the icon in the hicolor theme, so menus list the
# program with its icon.
set(duanzu_executable duanzu)
configure_file("${PROJECT_SOURCE_DIR}/assets/duanzu.desktop.in" "${duanzu_app_id}.desktop" @ONLY)
install(TARGETS duanzu duanzu-cli RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(TARGETS duanzu-windows LIBRARY DESTINATION "${duanzu_more_windows_dir}")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${duanzu_app_id}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
foreach(size IN LISTS duanzu_icon_sizes)
  install(FILES "${PROJECT_SOURCE_DIR}/assets/duanzu-${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME "${duanzu_app_id}.png")
endforeach()

# The web address (DUANZU_HOMEPAGE, app/CMakeLists.txt) in the metainfo, the manual
# page and the package, always ending in "/", so paths append to it.
set(duanzu_homepage "${DUANZU_HOMEPAGE}")
if(NOT duanzu_homepage MATCHES "/$")
  string(APPEND duanzu_homepage "/")
endif()

# The release this tree builds: the project's version, and its date for the
# metainfo's release entry and the manual page (ISO) and for the Debian changelog
# (RFC 5322; lintian checks the weekday, the package test that both name one day).
# The newest entry of the metainfo's releases and of assets/debian/changelog.in
# takes them; for a new release, copy that entry below it with its old version and
# date written out, then change these lines and the version in project().
set(duanzu_release_date 2026-12-16)
set(duanzu_changelog_date "Wed, 16 Dec 2026 00:00:00 +0000")

# What software centres list: the AppStream metainfo, under the desktop entry's id.
configure_file("${PROJECT_SOURCE_DIR}/assets/${duanzu_app_id}.metainfo.xml.in" "${duanzu_app_id}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${duanzu_app_id}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
# The manual pages: the window's in English and in the window's Chinese, the
# command line's (cli.cmake) in English.
foreach(page IN ITEMS duanzu.1 duanzu.zh_CN.1 duanzu-cli.1)
  configure_file("${PROJECT_SOURCE_DIR}/assets/${page}.in" "man/${page}" @ONLY)
endforeach()

# The Debian package's documents in share/doc/duanzu: the changelog (changelog.gz, the
# name for a package that is its own upstream) and the machine-readable copyright
# file, which carries the licence text of LICENSE indented as that format wants.
set(CPACK_PACKAGE_CONTACT "DuanZu developers <duanzu@users.noreply.github.com>")
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" duanzu_license_text)
string(FIND "${duanzu_license_text}" "Permission is hereby granted" duanzu_license_start)
string(SUBSTRING "${duanzu_license_text}" ${duanzu_license_start} -1 duanzu_license_text)
string(STRIP "${duanzu_license_text}" duanzu_license_text)
string(REPLACE "\n\n" "\n.\n" duanzu_license_text "${duanzu_license_text}")
string(REPLACE "\n" "\n " duanzu_license_text " ${duanzu_license_text}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE")
configure_file("${PROJECT_SOURCE_DIR}/assets/debian/copyright.in" "doc/copyright" @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/assets/debian/changelog.in" "doc/changelog" @ONLY)

# Manual pages and changelog are gzipped as Debian wants them: -9, and -n for no
# name or time stamp in the header, so every configure gives the same bytes. It runs
# here, beside configure_file, so that installing and packaging need no build step
# of their own (scripts/run.sh builds only the program).
foreach(document IN ITEMS man/duanzu.1 man/duanzu.zh_CN.1 man/duanzu-cli.1 doc/changelog)
  execute_process(COMMAND gzip -9nkf "${CMAKE_CURRENT_BINARY_DIR}/${document}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/man/duanzu.1.gz" "${CMAKE_CURRENT_BINARY_DIR}/man/duanzu-cli.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/man/duanzu.zh_CN.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/zh_CN/man1"
        RENAME duanzu.1.gz)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/doc/changelog.gz" "${CMAKE_CURRENT_BINARY_DIR}/doc/copyright"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/duanzu")

# `cpack` in the build tree makes a .deb for Debian 12. dpkg-shlibdeps finds the Qt
# and C++ libraries the binary links; the platform plugins and Qt's Chinese texts
# are loaded at run time, so they are named; a font with the Chinese glyphs is
# recommended (apt installs it by default; any CJK font will do).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME duanzu)
set(CPACK_PACKAGE_VENDOR "DuanZu")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "段组: cut group of a three-digit lottery draw")
# One line of the package description each, within 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "A small window for players of three-digit lottery draws: type the three"
       "digits of a draw and it splits the digits 0 to 9 into three groups, the"
       "complement pair, the draw group and the rest, shown on one line."
       "The command duanzu-cli prints that line, the bets that keep the cut with"
       "their count, cost and chance, and how often the cut held over a history"
       "of past draws, as text or JSON."
       "The window is in Simplified Chinese. It opens no connections; the history"
       "of draws it is given is kept in ~/.local/share/duanzu for the next start.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${duanzu_homepage}")
# The version every download names (cmake/version.cmake), as the changelog's heading
# names it; the metainfo and the manual pages name the release it is built on.
set(CPACK_PACKAGE_VERSION "${DUANZU_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debian ships binaries stripped; the debug symbols stay in the build tree.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei")
include(CPack)

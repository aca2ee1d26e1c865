# The Linux program duanzu: Qt Widgets start-up, installation and packaging.
include(GNUInstallDirs)

# WIN32 only matters on Windows (no console); on Linux it changes nothing.
set(duanzu_app_id io.github.duanzu.DuanZu)
qt_add_executable(duanzu WIN32 main_qt.cpp)
target_link_libraries(duanzu PRIVATE adapter_qt)
# The desktop entry's id, which Wayland compositors match the window with.
target_compile_definitions(duanzu PRIVATE DUANZU_APP_ID="${duanzu_app_id}")
# The window's icon in every size of assets/, compiled into the binary under :/icons
# (main_qt.cpp adds whatever it finds there) and installed into the hicolor theme.
set(duanzu_icon_sizes 16 32 48 256)
list(TRANSFORM duanzu_icon_sizes PREPEND "${PROJECT_SOURCE_DIR}/assets/duanzu-" OUTPUT_VARIABLE duanzu_icon_files)
list(TRANSFORM duanzu_icon_files APPEND ".png")
qt_add_resources(duanzu duanzu_icons PREFIX /icons BASE "${PROJECT_SOURCE_DIR}/assets" FILES ${duanzu_icon_files})

# Installation: the binary, a desktop entry under the program's reverse-DNS id and
# the icon in the hicolor theme, so menus list the program with its icon.
set(duanzu_executable duanzu)
configure_file("${PROJECT_SOURCE_DIR}/assets/duanzu.desktop.in" "${duanzu_app_id}.desktop" @ONLY)
install(TARGETS duanzu RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${duanzu_app_id}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
foreach(size IN LISTS duanzu_icon_sizes)
  install(FILES "${PROJECT_SOURCE_DIR}/assets/duanzu-${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME "${duanzu_app_id}.png")
endforeach()

# `cpack` in the build tree makes a .deb for Debian 12. dpkg-shlibdeps finds the Qt
# and C++ libraries the binary links; the platform plugins and Qt's Chinese texts
# are loaded at run time, so they are named; a font with the Chinese glyphs is
# recommended (apt installs it by default; any CJK font will do).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME duanzu)
set(CPACK_PACKAGE_VENDOR "DuanZu")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "段组: cut group of a three-digit lottery draw")
set(CPACK_PACKAGE_DESCRIPTION "A small window that splits the digits 0 to 9 into three groups (complement pair, draw group, rest) for a three-digit draw.")
set(CPACK_PACKAGE_CONTACT "DuanZu developers <duanzu@users.noreply.github.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei")
include(CPack)

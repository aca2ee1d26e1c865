# The Windows program DuanZu.exe: Win32 start-up and its resources. The web address
# (DUANZU_HOMEPAGE, app/CMakeLists.txt) goes into the Comments field of its version
# information.

# "1.00": the major version, a dot and the minor version in two digits.
if(PROJECT_VERSION_MINOR LESS 10)
  set(DUANZU_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.0${PROJECT_VERSION_MINOR}")
else()
  set(DUANZU_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/assets/version.rc.in ${CMAKE_CURRENT_BINARY_DIR}/resources/version.rc @ONLY)

# The resources as an object library: DuanZu.exe and the Win32 test program link
# the same icon, manifest and version information. windres looks for the icon and
# the manifest in its include directories.
add_library(duanzu_resources OBJECT ${PROJECT_SOURCE_DIR}/assets/duanzu.rc)
target_include_directories(duanzu_resources PRIVATE
    ${PROJECT_SOURCE_DIR}/assets
    ${PROJECT_SOURCE_DIR}/adapters/win32
    ${CMAKE_CURRENT_BINARY_DIR}/resources)
set_property(SOURCE ${PROJECT_SOURCE_DIR}/assets/duanzu.rc PROPERTY OBJECT_DEPENDS
             ${PROJECT_SOURCE_DIR}/assets/duanzu.ico
             ${PROJECT_SOURCE_DIR}/assets/duanzu.manifest
             ${PROJECT_SOURCE_DIR}/adapters/win32/resource.h
             ${CMAKE_CURRENT_BINARY_DIR}/resources/version.rc)

add_executable(DuanZu WIN32 main_win32.cpp)
target_link_libraries(DuanZu PRIVATE adapter_win32 duanzu_resources)
set_target_properties(DuanZu PROPERTIES OUTPUT_NAME DuanZu)
# Self-contained: libstdc++, libgcc and the threads runtime linked in, so the .exe
# imports only DLLs that ship with Windows (also when built without the toolchain
# file); release builds are stripped.
target_link_options(DuanZu PRIVATE -static $<$<CONFIG:Release,MinSizeRel>:-s>)

# The whole program is compiled for size: with the bet and back-test windows'
# code, which runs only once a window opens, DuanZu.exe keeps to the size it had
# without them. A window's code spends its time in Windows, not in its own
# instructions, so nothing of its speed is lost that a user could see.
foreach(part engine window adapter_win32 DuanZu)
  target_compile_options(${part} PRIVATE $<$<CONFIG:Release,RelWithDebInfo>:-Os>)
endforeach()

# Sets DUANZU_VERSION, the version every download names (duanzu-cli --version, the
# product version of DuanZu.exe, the .deb and its changelog, the page): the project's
# version, followed for any commit but the tagged release v<version> by "+g" and the
# commit's first seven hex digits, e.g. 1.0.0+g1a2b3c4 (build metadata in semantic
# versioning, and a valid Debian version). A tree outside git, or whose git cannot be
# asked, names the project's version alone; -DDUANZU_VERSION=... sets it by hand.
set(DUANZU_VERSION "" CACHE STRING "The version the programs and the page name; empty: worked out from git")
if(DUANZU_VERSION)
  return()
endif()
set(DUANZU_VERSION "${PROJECT_VERSION}")

find_package(Git QUIET)
if(NOT GIT_FOUND)
  return()
endif()
# Asks git in the source tree for ARGN; OUT is empty when git fails.
function(duanzu_git out)
  execute_process(COMMAND "${GIT_EXECUTABLE}" ${ARGN} WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" RESULT_VARIABLE failed
                  OUTPUT_VARIABLE answer OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(failed)
    set(answer "")
  endif()
  set(${out} "${answer}" PARENT_SCOPE)
endfunction()

# Only a checkout of this project: a source tree unpacked inside another repository
# is no commit of it.
duanzu_git(top rev-parse --show-toplevel)
if(NOT top OR NOT top STREQUAL PROJECT_SOURCE_DIR)
  return()
endif()
duanzu_git(commit rev-parse --verify HEAD)
duanzu_git(tag tag --points-at HEAD --list "v${PROJECT_VERSION}")
if(commit AND NOT tag)
  string(SUBSTRING "${commit}" 0 7 commit)
  string(APPEND DUANZU_VERSION "+g${commit}")
endif()

# A new commit or a checkout configures the tree again, so the version follows HEAD.
duanzu_git(head_file rev-parse --path-format=absolute --git-path HEAD)
duanzu_git(branch symbolic-ref --quiet HEAD)
if(branch)
  duanzu_git(branch_file rev-parse --path-format=absolute --git-path "${branch}")
endif()
foreach(file IN ITEMS "${head_file}" "${branch_file}")
  if(file AND EXISTS "${file}")
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${file}")
  endif()
endforeach()

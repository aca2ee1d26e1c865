# nlohmann-json, the JSON reader and writer (Debian's nlohmann-json3-dev, header-only):
# the engine reads pasted JSON histories with it, the command line writes its JSON.
# A native build finds its CMake package. A cross build (MinGW-w64, Emscripten) looks
# only inside its own root and would not: it gets a copy of the package's header
# folder alone in the build tree, never /usr/include itself, whose C headers are the
# host's.
find_package(nlohmann_json 3.10 QUIET)
if(NOT nlohmann_json_FOUND)
  find_path(DUANZU_NLOHMANN_JSON_ROOT nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT DUANZU_NLOHMANN_JSON_ROOT)
    message(FATAL_ERROR "nlohmann/json.hpp not found: install nlohmann-json3-dev (scripts/deps.sh)")
  endif()
  file(COPY ${DUANZU_NLOHMANN_JSON_ROOT}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${CMAKE_BINARY_DIR}/nlohmann_json)
endif()

# The command-line program duanzu-cli (duanzu-cli.exe on Windows): the line of a draw,
# the bet list of a line and the back-test of a history, from the engine and the words
# of the windows, no toolkit. The Linux package installs it (qt.cmake).
add_executable(duanzu-cli main_cli.cpp cli/cli.cpp cli/cli.h cli/cli_files.cpp cli/cli_files.h cli/cli_json.cpp
                          cli/cli_json.h)
target_link_libraries(duanzu-cli PRIVATE window nlohmann_json::nlohmann_json)
target_compile_definitions(duanzu-cli PRIVATE DUANZU_VERSION="${PROJECT_VERSION}")
if(WIN32)
  # One self-contained console program, as DuanZu.exe (win32.cmake): the runtime
  # linked in, stripped in release builds. CommandLineToArgvW is in shell32.
  target_link_libraries(duanzu-cli PRIVATE shell32)
  target_link_options(duanzu-cli PRIVATE -static $<$<CONFIG:Release,MinSizeRel>:-s>)
endif()

# The command-line program duanzu-cli (duanzu-cli.exe on Windows): the line of a draw,
# the bet list of a line or a plan, the back-test of a history and its charts, from
# the engine and the words of the windows, and the kept history, in the files and
# under the lock of the window of the system: on Linux through the Qt program's kept
# files (Qt Core alone), on Windows through the Win32 program's, without its windows.
# The Linux package installs it (qt.cmake).
add_executable(duanzu-cli
               main_cli.cpp cli/cli.cpp cli/cli.h cli/cli_files.cpp cli/cli_files.h cli/cli_json.cpp cli/cli_json.h
               cli/cli_kept.cpp cli/cli_kept.h cli/cli_runs.cpp cli/cli_runs.h)
target_link_libraries(duanzu-cli PRIVATE window nlohmann_json::nlohmann_json)
target_compile_definitions(duanzu-cli PRIVATE DUANZU_VERSION="${DUANZU_VERSION}")
if(WIN32)
  # One self-contained console program, as DuanZu.exe (win32.cmake): the runtime
  # linked in, stripped in release builds. CommandLineToArgvW is in shell32.
  target_link_libraries(duanzu-cli PRIVATE adapter_win32_files shell32)
  target_link_options(duanzu-cli PRIVATE -static $<$<CONFIG:Release,MinSizeRel>:-s>)
else()
  target_link_libraries(duanzu-cli PRIVATE adapter_qt_kept)
endif()

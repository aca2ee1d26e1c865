# Cross-builds the Windows program DuanZu.exe (64-bit) on Linux with Debian's MinGW-w64.
#   cmake -S . -B build/windows --toolchain cmake/toolchain-mingw.cmake -G Ninja
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
# The posix thread model throughout: GCC 12's win32 model has no std::mutex, which
# GoogleTest needs. Its runtime, winpthreads, is linked in statically below, so no
# libwinpthread-1.dll is needed; compilers of both models must not be mixed, as
# each has its own libstdc++.
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)
set(CMAKE_AR ${mingw_triplet}-gcc-ar-posix CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${mingw_triplet}-gcc-ranlib-posix CACHE FILEPATH "Ranlib")

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program is one self-contained .exe: libstdc++, libgcc and winpthreads are
# linked in, so it imports only DLLs that ship with Windows. Each function and datum
# in its own section, and the linker drops those nothing calls: the runtime brings
# much that the program never uses.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--gc-sections")

# The APIs of per-monitor DPI awareness (GetDpiForWindow, AdjustWindowRectExForDpi,
# SystemParametersInfoForDpi) need Windows 10, version 1607, or later.
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0A00 -DWINVER=0x0A00 -DUNICODE -D_UNICODE -ffunction-sections -fdata-sections")
set(CMAKE_C_FLAGS_INIT "${CMAKE_CXX_FLAGS_INIT}")

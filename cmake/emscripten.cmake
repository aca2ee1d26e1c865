# Settings of every target when the tree is built with Emscripten (emcmake cmake):
# the browser page and the test programs that run under node.

# The handlers report errors with C++ exceptions, so every object file and the
# link need them (Emscripten turns catching off by default). Exceptions are the
# JavaScript-based kind: -fwasm-exceptions together with Asyncify makes Debian's
# wasm-opt 3.1.6 crash.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The page's release build, MinSizeRel: -O3 with link-time optimisation. Not -Oz,
# though it is about 5 KB smaller after gzip: code built for size calls its small
# functions instead of inlining them, and each such call that may throw goes out
# through JavaScript (Emscripten's exceptions) and Asyncify's wrappers; the bet
# lists of one line took four to six times as long (bench/README.md). CMake's -Os
# for MinSizeRel goes too: emcc keeps the inlining limit of an -Os or -Oz on its
# command line whatever -O follows.
string(REPLACE "-Os" "" CMAKE_CXX_FLAGS_MINSIZEREL "${CMAKE_CXX_FLAGS_MINSIZEREL}")
add_compile_options($<$<CONFIG:MinSizeRel>:-O3> $<$<CONFIG:MinSizeRel>:-flto>)
add_link_options($<$<CONFIG:MinSizeRel>:-O3> $<$<CONFIG:MinSizeRel>:-flto>)

# emcc runs its JavaScript optimiser under node at link time (-O2 and above); a node
# that is not Debian's own does not look in /usr/share/nodejs for Debian's acorn.
# The launcher puts NODE_PATH into every link command's environment (setting it at
# configure time does not reach the build).
set(DUANZU_NODE_PATH "/usr/share/nodejs" CACHE PATH "NODE_PATH under which emcc's JavaScript optimiser finds acorn")
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${DUANZU_NODE_PATH}")

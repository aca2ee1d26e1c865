# Settings of every target when the tree is built with Emscripten (emcmake cmake):
# the browser page and the test programs that run under node.

# The handlers report errors with C++ exceptions, so every object file and the
# link need them (Emscripten turns catching off by default). Exceptions are the
# JavaScript-based kind: -fwasm-exceptions together with Asyncify makes Debian's
# wasm-opt 3.1.6 crash.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Size first: -Oz with link-time optimisation in MinSizeRel (about 1 KB less after gzip).
add_compile_options($<$<CONFIG:MinSizeRel>:-Oz> $<$<CONFIG:MinSizeRel>:-flto>)
add_link_options($<$<CONFIG:MinSizeRel>:-Oz> $<$<CONFIG:MinSizeRel>:-flto>)

# emcc runs its JavaScript optimiser under node at link time (-O2 and above); a node
# that is not Debian's own does not look in /usr/share/nodejs for Debian's acorn.
# The launcher puts NODE_PATH into every link command's environment (setting it at
# configure time does not reach the build).
set(DUANZU_NODE_PATH "/usr/share/nodejs" CACHE PATH "NODE_PATH under which emcc's JavaScript optimiser finds acorn")
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${DUANZU_NODE_PATH}")

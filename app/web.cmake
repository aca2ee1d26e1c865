# The browser page: the window compiled to WebAssembly with Emscripten, and the
# folder of static files that any web server can host, in build/.../site.

# duanzu_web_site(TARGET SITE_TARGET SITE): links the executable TARGET as the page's
# module SITE/duanzu.js and duanzu.wasm, and lays out the page's other files beside
# them, whenever one changes, under the target SITE_TARGET.
function(duanzu_web_site target site_target site)
  set(page_dir "${PROJECT_SOURCE_DIR}/adapters/web/page")
  target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/adapters/web/page_build.cpp")
  target_include_directories(${target} PRIVATE "${DUANZU_PAGE_BUILD}")
  target_link_libraries(${target} PRIVATE adapter_web)
  add_dependencies(${target} page_build)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME duanzu SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${site}"
                                             LINK_DEPENDS "${DUANZU_PAGE_BUILD}/module_build.js")
  target_link_options(${target} PRIVATE
    # A modal box, a question, the file dialog and every operation of the kept files
    # wait for the page with EM_ASYNC_JS (see adapters/web/web_ui.h); a handler's
    # stack is put aside whole, from the page's event through the kept history's
    # steps, in more room than the 4 KB by default.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=16384
    # An ES module with one factory, loaded by page.js; only for browsers. Debian's
    # 3.1.6 cannot write the page itself (its HTML minifier fails), so the page is
    # adapters/web/page/index.html.
    -sENVIRONMENT=web -sMODULARIZE -sEXPORT_ES6 -sEXPORT_NAME=createDuanZu
    # The script also exports the build's name, which page.js checks.
    "SHELL:--extern-post-js ${DUANZU_PAGE_BUILD}/module_build.js"
    # The page calls DispatchEvent (windows.js, with {async: true}) and DuanZuBuild
    # (page.js) through ccall, hands in `ui`, and learns of an abort through onAbort.
    -sEXPORTED_RUNTIME_METHODS=ccall "-sINCOMING_MODULE_JS_API=[ui,onAbort]"
    # No eval or new Function, which the page's Content-Security-Policy forbids.
    -sDYNAMIC_EXECUTION=0
    # A pasted text of any length fits: the heap grows instead of aborting.
    -sALLOW_MEMORY_GROWTH=1
    # Smaller: a compact allocator, no errno strings, no setjmp, TextDecoder only.
    -sMALLOC=emmalloc -sSUPPORT_ERRNO=0 -sSUPPORT_LONGJMP=0 -sTEXTDECODER=2)

  # The page's files: those that carry the build's name as page_build made them,
  # the others as they are; then the service worker, whose cache name carries the
  # build's name and a hash of all the files, so a changed page replaces the old cache.
  # It caches every file on the first visit, and keeps a new version only when those
  # that carry the build's name (index.html, the page's scripts, page.css, duanzu.js,
  # duanzu.wasm) all name this one.
  set(stamped index.html ${DUANZU_PAGE_SCRIPTS} page.css duanzu.js duanzu.wasm)
  set(precached ${stamped} manifest.webmanifest warning.svg duanzu-32.png duanzu-192.png duanzu-512.png)
  set(copies "")
  foreach(file manifest.webmanifest ${DUANZU_PAGE_SCRIPTS})
    list(APPEND copies "${DUANZU_PAGE_BUILD}/${file}")
  endforeach()
  list(APPEND copies "${DUANZU_PAGE_SHOWN}/index.html" "${DUANZU_PAGE_SHOWN}/page.css")
  list(APPEND copies "${page_dir}/warning.svg")
  foreach(size 32 192 512)
    list(APPEND copies "${PROJECT_SOURCE_DIR}/assets/duanzu-${size}.png")
  endforeach()
  add_custom_command(
    OUTPUT "${site}/sw.js"
    COMMAND "${CMAKE_COMMAND}" "-DSITE=${site}" "-DCOPY=${copies}" "-DTEMPLATE=${page_dir}/sw.js.in"
            "-DFILES=${precached}" "-DSTAMPED=${stamped}" "-DBUILD_FILE=${DUANZU_PAGE_BUILD}/page_build.txt"
            -P "${PROJECT_SOURCE_DIR}/cmake/stamp_service_worker.cmake"
    DEPENDS ${target} ${copies} "${DUANZU_PAGE_BUILD}/page_build.stamp" "${page_dir}/sw.js.in"
            "${PROJECT_SOURCE_DIR}/cmake/stamp_service_worker.cmake"
    VERBATIM)
  add_custom_target(${site_target} ALL DEPENDS "${site}/sw.js")
  add_dependencies(${site_target} page_build page_shown)
endfunction()

# The first window in index.html and page.css, so that the page shows it before any
# script runs: page_markup writes it from the control table at build time, run under
# node (compiled synchronously and embedded, as the tests' reference program is), and
# cmake/first_window.cmake puts it into the files of page_build.
find_program(DUANZU_NODE node REQUIRED)
set(DUANZU_PAGE_SHOWN "${DUANZU_PAGE_BUILD}/shown" CACHE INTERNAL "index.html and page.css with the first window")
add_executable(page_markup main_page_markup.cpp)
target_link_libraries(page_markup PRIVATE adapter_web)
target_link_options(page_markup PRIVATE -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0 -sSINGLE_FILE=1)
add_custom_command(
  OUTPUT "${DUANZU_PAGE_SHOWN}/index.html" "${DUANZU_PAGE_SHOWN}/page.css"
  COMMAND "${DUANZU_NODE}" $<TARGET_FILE:page_markup> html > "${DUANZU_PAGE_BUILD}/window.html"
  COMMAND "${DUANZU_NODE}" $<TARGET_FILE:page_markup> css > "${DUANZU_PAGE_BUILD}/window.css"
  COMMAND "${CMAKE_COMMAND}" "-DIN=${DUANZU_PAGE_BUILD}" "-DMARKUP=${DUANZU_PAGE_BUILD}/window.html"
          "-DPLACES=${DUANZU_PAGE_BUILD}/window.css" "-DOUT=${DUANZU_PAGE_SHOWN}"
          -P "${PROJECT_SOURCE_DIR}/cmake/first_window.cmake"
  DEPENDS page_markup "${DUANZU_PAGE_BUILD}/page_build.stamp" "${PROJECT_SOURCE_DIR}/cmake/first_window.cmake"
  VERBATIM)
add_custom_target(page_shown DEPENDS "${DUANZU_PAGE_SHOWN}/index.html" "${DUANZU_PAGE_SHOWN}/page.css")

set(DUANZU_SITE "${CMAKE_BINARY_DIR}/site")
add_executable(duanzu_web main_web.cpp)
duanzu_web_site(duanzu_web duanzu_site "${DUANZU_SITE}")

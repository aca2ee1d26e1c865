# The browser page: the window compiled to WebAssembly with Emscripten, and the
# folder of static files that any web server can host, in build/.../site.
set(DUANZU_SITE "${CMAKE_BINARY_DIR}/site")
set(page_dir "${PROJECT_SOURCE_DIR}/adapters/web/page")

add_executable(duanzu_web main_web.cpp)
target_link_libraries(duanzu_web PRIVATE adapter_web)
set_target_properties(duanzu_web PROPERTIES OUTPUT_NAME duanzu SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${DUANZU_SITE}")
target_link_options(duanzu_web PRIVATE
  # A modal box waits for the page with EM_ASYNC_JS (see adapters/web/web_ui.h).
  -sASYNCIFY
  # An ES module with one factory, loaded by page.js; only for browsers. Debian's
  # 3.1.6 cannot write the page itself (its HTML minifier fails), so the page is
  # adapters/web/page/index.html.
  -sENVIRONMENT=web -sMODULARIZE -sEXPORT_ES6 -sEXPORT_NAME=createDuanZu
  # page.js calls DispatchEvent through ccall(..., {async: true}) and hands in `ui`.
  -sEXPORTED_RUNTIME_METHODS=ccall "-sINCOMING_MODULE_JS_API=[ui]"
  # No eval or new Function, which the page's Content-Security-Policy forbids.
  -sDYNAMIC_EXECUTION=0
  # A pasted text of any length fits: the heap grows instead of aborting.
  -sALLOW_MEMORY_GROWTH=1
  # Smaller: a compact allocator, no errno strings, no setjmp, TextDecoder only.
  -sMALLOC=emmalloc -sSUPPORT_ERRNO=0 -sSUPPORT_LONGJMP=0 -sTEXTDECODER=2)

# The static files, copied (or filled in) whenever they change. The page's name is
# the project's description, "段组", as the window's caption.
set(DUANZU_PAGE_NAME "${PROJECT_DESCRIPTION}")
configure_file("${page_dir}/index.html.in" "${DUANZU_SITE}/index.html" @ONLY)
configure_file("${page_dir}/manifest.webmanifest.in" "${DUANZU_SITE}/manifest.webmanifest" @ONLY)
foreach(file page.js page.css warning.svg)
  configure_file("${page_dir}/${file}" "${DUANZU_SITE}/${file}" COPYONLY)
endforeach()
foreach(size 32 192 512)
  configure_file("${PROJECT_SOURCE_DIR}/assets/duanzu-${size}.png" "${DUANZU_SITE}/duanzu-${size}.png" COPYONLY)
endforeach()

# The service worker caches every file of the site on the first visit; its cache
# name carries a hash of those files, so a changed page replaces the old cache.
set(precached index.html manifest.webmanifest page.js page.css warning.svg duanzu.js duanzu.wasm duanzu-32.png
    duanzu-192.png duanzu-512.png)
add_custom_command(
  OUTPUT "${DUANZU_SITE}/sw.js"
  COMMAND "${CMAKE_COMMAND}" "-DSITE=${DUANZU_SITE}" "-DTEMPLATE=${page_dir}/sw.js.in" "-DFILES=${precached}"
          -P "${PROJECT_SOURCE_DIR}/cmake/stamp_service_worker.cmake"
  DEPENDS duanzu_web "${page_dir}/sw.js.in" "${PROJECT_SOURCE_DIR}/cmake/stamp_service_worker.cmake"
          "${page_dir}/index.html.in" "${page_dir}/manifest.webmanifest.in" "${page_dir}/page.js"
          "${page_dir}/page.css" "${page_dir}/warning.svg"
  VERBATIM)
add_custom_target(duanzu_site ALL DEPENDS "${DUANZU_SITE}/sw.js")

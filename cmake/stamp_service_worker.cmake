# Lays out the page's site: copies each file of COPY into SITE, then writes SITE/sw.js
# from TEMPLATE: @PRECACHE@ becomes the list FILES and @STAMPED@ the list STAMPED (those
# of them that carry the build's name), each as a JavaScript array with the folder
# itself first, @DUANZU_BUILD@ the build's name read from BUILD_FILE, @CACHE_VERSION@
# the first 16 hex digits of a SHA-256 over the files of FILES.
#   cmake -DSITE=dir "-DCOPY=x;y" -DTEMPLATE=sw.js.in "-DFILES=a;b;c" "-DSTAMPED=a;b" \
#     -DBUILD_FILE=page_build.txt -P stamp_service_worker.cmake
foreach(file IN LISTS COPY)
  get_filename_component(name "${file}" NAME)
  file(COPY_FILE "${file}" "${SITE}/${name}" ONLY_IF_DIFFERENT)
endforeach()
file(READ "${BUILD_FILE}" DUANZU_BUILD)
set(hashes "")
foreach(file IN LISTS FILES)
  file(SHA256 "${SITE}/${file}" hash)
  string(APPEND hashes "${hash}")
endforeach()
string(SHA256 CACHE_VERSION "${hashes}")
string(SUBSTRING "${CACHE_VERSION}" 0 16 CACHE_VERSION)
# The files of LIST as a JavaScript array of paths in the folder, the folder first.
function(site_paths list out)
  list(TRANSFORM ${list} PREPEND "'./" OUTPUT_VARIABLE paths)
  list(TRANSFORM paths APPEND "'")
  list(JOIN paths ", " paths)
  set(${out} "['./', ${paths}]" PARENT_SCOPE)
endfunction()
site_paths(FILES PRECACHE)
site_paths(STAMPED STAMPED)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)

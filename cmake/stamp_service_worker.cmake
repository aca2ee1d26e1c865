# Lays out the page's site: copies each file of COPY into SITE, then writes SITE/sw.js
# from TEMPLATE: @PRECACHE@ becomes the list FILES as a JavaScript array,
# @DUANZU_BUILD@ the build's name read from BUILD_FILE, @CACHE_VERSION@ the first 16
# hex digits of a SHA-256 over those files.
#   cmake -DSITE=dir "-DCOPY=x;y" -DTEMPLATE=sw.js.in "-DFILES=a;b;c" -DBUILD_FILE=page_build.txt \
#     -P stamp_service_worker.cmake
foreach(file IN LISTS COPY)
  get_filename_component(name "${file}" NAME)
  file(COPY_FILE "${file}" "${SITE}/${name}" ONLY_IF_DIFFERENT)
endforeach()
file(READ "${BUILD_FILE}" DUANZU_BUILD)
set(hashes "")
set(PRECACHE "")
foreach(file IN LISTS FILES)
  file(SHA256 "${SITE}/${file}" hash)
  string(APPEND hashes "${hash}")
  string(APPEND PRECACHE "'./${file}', ")
endforeach()
string(SHA256 CACHE_VERSION "${hashes}")
string(SUBSTRING "${CACHE_VERSION}" 0 16 CACHE_VERSION)
set(PRECACHE "['./', ${PRECACHE}]")
string(REPLACE ", ]" "]" PRECACHE "${PRECACHE}")
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)

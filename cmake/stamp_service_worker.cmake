# Writes SITE/sw.js from TEMPLATE: @PRECACHE@ becomes the list FILES as a JavaScript
# array, @CACHE_VERSION@ the first 16 hex digits of a SHA-256 over those files.
#   cmake -DSITE=dir -DTEMPLATE=sw.js.in "-DFILES=a;b;c" -P stamp_service_worker.cmake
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

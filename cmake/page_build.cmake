# Names one build of the page and writes the files that carry that name: BUILD, the
# first 16 hex digits of a SHA-256 over VERSION, SETTINGS and the contents of SOURCES
# (every file the page is made from), fills @DUANZU_BUILD@ (and @DUANZU_PAGE_NAME@
# from NAME, @DUANZU_VERSION@ from VERSION) into each of TEMPLATES, written to OUT
# without a trailing ".in", and writes BUILD alone to OUT/page_build.txt. Files whose
# text stays the same keep their time, so nothing is rebuilt for a build that names
# itself as before. Nothing else goes into the name: the same sources build a page of
# the same name on any machine, at any time, in any folder.
#   cmake -DOUT=dir -DNAME=name -DVERSION=1.0.0 "-DSETTINGS=..." "-DSOURCES=a;b" "-DTEMPLATES=c.in;d" \
#     -P page_build.cmake
cmake_minimum_required(VERSION 3.25)
set(hashes "${VERSION} ${SETTINGS}")
foreach(file IN LISTS SOURCES)
  file(SHA256 "${file}" hash)
  string(APPEND hashes "${hash}")
endforeach()
string(SHA256 DUANZU_BUILD "${hashes}")
string(SUBSTRING "${DUANZU_BUILD}" 0 16 DUANZU_BUILD)
set(DUANZU_PAGE_NAME "${NAME}")
set(DUANZU_VERSION "${VERSION}")
foreach(template IN LISTS TEMPLATES)
  get_filename_component(name "${template}" NAME)
  string(REGEX REPLACE "\\.in$" "" name "${name}")
  configure_file("${template}" "${OUT}/${name}" @ONLY)
endforeach()
file(CONFIGURE OUTPUT "${OUT}/page_build.txt" CONTENT "@DUANZU_BUILD@" @ONLY)
file(TOUCH "${OUT}/page_build.stamp")

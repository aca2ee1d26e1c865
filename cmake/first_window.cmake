# Writes the page's first window into its files: IN/index.html with the line
# "<!--first window-->" replaced by the markup in MARKUP, and IN/page.css with the
# places in PLACES appended, both into OUT. Files whose text stays the same keep their
# time.
#   cmake -DIN=dir -DMARKUP=window.html -DPLACES=window.css -DOUT=dir -P first_window.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${IN}/index.html" page)
file(READ "${MARKUP}" markup)
string(FIND "${page}" "<!--first window-->\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${IN}/index.html has no line <!--first window--> for the first window")
endif()
string(REPLACE "<!--first window-->\n" "${markup}" page "${page}")
file(READ "${IN}/page.css" style)
file(READ "${PLACES}" places)
string(APPEND style "\n/* The first window's places, from its control table (adapters/web/page_markup.cpp). */\n${places}")
function(write_if_changed path text)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${text}")
endfunction()
write_if_changed("${OUT}/index.html" "${page}")
write_if_changed("${OUT}/page.css" "${style}")

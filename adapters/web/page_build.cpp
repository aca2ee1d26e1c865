// The build the module belongs to, which page.js compares with its own and with the
// page's other files before the window takes input: files of two builds never start
// together.
#include <emscripten.h>

#include "page_build.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* DuanZuBuild() { return kPageBuild; }

// Writes the page's first window, Form_Dz, at build time: `html` its markup for
// index.html, `css` its places for page.css, on standard output.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "adapters/web/page_markup.h"
#include "window/form_layout.h"

int main(int argc, char** argv) {
    const std::string_view what = argc == 2 ? argv[1] : "";
    try {
        if (what == "html") {
            std::fputs((WindowMarkup(kFormDz) + "\n").c_str(), stdout);
        } else if (what == "css") {
            std::fputs(WindowPlaces(kFormDz).c_str(), stdout);
        } else {
            std::fputs("usage: page_markup html|css\n", stderr);
            return 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "page_markup: %s\n", error.what());
        return 1;
    }
    return 0;
}

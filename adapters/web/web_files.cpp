// The browser window's files: the page's file dialog, a file dropped on a text
// area, and a download, on the operations of files.js.
#include "adapters/web/web_ui.h"

#include <emscripten.h>

#include <stdexcept>
#include <string>

#include "engine/text.h"

namespace {

// Opens the page's file dialog for a file of the patterns `accept` (".txt,.csv")
// and waits until the user has chosen one or cancelled. Returns -1 for a cancel,
// else the file's status as PageFileStatus gives it; the file waits in the page.
// The page's promise never rejects (a rejection would leave the suspended C++ stack
// waiting for good).
EM_ASYNC_JS(int, PageChooseFile, (double max_bytes, const char* accept, const char* title),
            { return await Module.ui.chooseTextFile(max_bytes, UTF8ToString(accept), UTF8ToString(title)); });

// The file the page holds: the chosen one (`dropped` 0) or the one whose drop is
// being delivered (1). Its status: -1 none, 0 read, 1 larger than its limit and not
// read, 2 the browser could not read it.
EM_JS(int, PageFileStatus, (int dropped), {
    const file = Module.ui.heldFile(dropped);
    return file ? file.status : -1;
});

// Its size in bytes, and the byte counts of its name and of the bytes the page read.
EM_JS(double, PageFileSize, (int dropped), { return Module.ui.heldFile(dropped).size; });
EM_JS(int, PageFileNameSize, (int dropped), { return lengthBytesUTF8(Module.ui.heldFile(dropped).name); });
EM_JS(int, PageFileTextSize, (int dropped), {
    const bytes = Module.ui.heldFile(dropped).bytes;
    return bytes ? bytes.length : 0;
});

// Copies the file's name (with a closing NUL) and bytes into the module's memory;
// the page forgets a chosen file then, a dropped one once its event has run.
EM_JS(void, PageCopyFile, (int dropped, char* name, int name_capacity, char* text), {
    const file = Module.ui.heldFile(dropped);
    stringToUTF8(file.name, name, name_capacity);
    if (file.bytes) HEAPU8.set(file.bytes, text);
    if (!dropped) Module.ui.dropChosen();
});

// Starts the download of `size` bytes of text under `name`; 0 when the page could not.
EM_JS(int, PageDownload, (const char* name, int name_size, const char* text, int size),
      { return Module.ui.download(UTF8ToString(name, name_size), HEAPU8.slice(text, text + size)) ? 1 : 0; });

// A file pattern list as the kind gives it ("*.txt *.csv") as <input accept> wants
// it (".txt,.csv"); a pattern for every file adds nothing.
std::string AcceptOf(std::string_view patterns) {
    std::string accept;
    while (!patterns.empty()) {
        const std::size_t blank = patterns.find(' ');
        const std::string_view pattern = patterns.substr(0, blank);
        patterns.remove_prefix(blank == std::string_view::npos ? patterns.size() : blank + 1);
        if (!pattern.starts_with("*.") || pattern == "*.*") continue;
        if (!accept.empty()) accept += ',';
        accept += pattern.substr(1);
    }
    return accept;
}

// The file the page holds, as `status` says it stands, its bytes decoded as the
// engine reads every text file (text::FileText).
ChosenFile HeldFile(int dropped, int status) {
    ChosenFile file;
    file.size = static_cast<std::uint64_t>(PageFileSize(dropped));
    file.too_large = status == 1;
    file.name.resize(static_cast<std::size_t>(PageFileNameSize(dropped)));
    std::string bytes(static_cast<std::size_t>(PageFileTextSize(dropped)), '\0');
    PageCopyFile(dropped, file.name.data(), static_cast<int>(file.name.size()) + 1, bytes.data());
    file.bytes = text::FileText(bytes);
    return file;
}

}  // namespace

std::optional<ChosenFile> WebUi::ChooseTextFile(const FileKind& kind) {
    const int status = PageChooseFile(static_cast<double>(kind.max_bytes), AcceptOf(kind.patterns).c_str(),
                                      std::string(kind.open_title).c_str());
    if (status < 0) return std::nullopt;
    ChosenFile file = HeldFile(0, status);
    if (status == 2) throw std::runtime_error("浏览器读不出文件“" + file.name + "”的内容。");
    return file;
}

ChosenFile WebUi::DroppedFile() {
    const int status = PageFileStatus(1);
    if (status < 0) throw std::runtime_error("浏览器没有交出拖来的文件。");
    ChosenFile file = HeldFile(1, status);
    if (status == 2) throw std::runtime_error("浏览器读不出拖来的文件“" + file.name + "”的内容。");
    return file;
}

bool WebUi::SaveTextFile(const FileKind&, std::string_view suggested_name, std::string_view text) {
    if (PageDownload(suggested_name.data(), static_cast<int>(suggested_name.size()), text.data(),
                     static_cast<int>(text.size())) == 0) {
        throw std::runtime_error("浏览器没有让页面下载文件“" + std::string(suggested_name) + "”。");
    }
    return true;
}

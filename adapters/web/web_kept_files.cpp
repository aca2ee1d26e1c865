// The page's kept files on the operations of kept.js, each waited for with Asyncify.
#include "adapters/web/web_kept_files.h"

#include <emscripten.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

// The page's side (kept.js, on Module.ui). Each operation resolves with a status and
// never rejects (a rejection would leave the suspended C++ stack waiting for good):
// 0 done, -1 no such file (a read), else the browser's refusal: 1 the storage is
// full, 2 anything else, 3 a rename whose file is missing or whose new name is taken.
// What a read or a listing found waits in the page for PageTakeKeptValue.

// The lock's number (1 and up) once it is held; 0 when another tab still held it
// after `milliseconds`; -1 or -2 when the history that the page's localStorage
// version kept could not be moved into the database (storage full, anything else),
// which leaves it where it was.
EM_ASYNC_JS(int, PageKeptLock, (int milliseconds), { return await Module.ui.keptLock(milliseconds); });
EM_JS(void, PageKeptUnlock, (int lock), { Module.ui.keptUnlock(lock); });

// The names, one a line, wait in the page.
EM_ASYNC_JS(int, PageKeptNames, (), { return await Module.ui.keptNames(); });
EM_ASYNC_JS(int, PageKeptRead, (const char* name), { return await Module.ui.keptRead(UTF8ToString(name)); });
EM_JS(int, PageKeptValueSize, (), { return Module.ui.keptValueSize(); });
EM_JS(void, PageTakeKeptValue, (char* out), { HEAPU8.set(Module.ui.takeKeptValue(), out); });

// The bytes are copied out of the module's memory before the page waits.
EM_ASYNC_JS(int, PageKeptReplace, (const char* name, const char* bytes, int size),
            { return await Module.ui.keptReplace(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size)); });
EM_ASYNC_JS(int, PageKeptRename, (const char* from, const char* to),
            { return await Module.ui.keptRename(UTF8ToString(from), UTF8ToString(to)); });
EM_ASYNC_JS(int, PageKeptRemove, (const char* name), { return await Module.ui.keptRemove(UTF8ToString(name)); });

// How long a change waits for another tab's.
constexpr int kLockWaitSeconds = 10;

class PageLock : public KeptFiles::Lock {
  public:
    explicit PageLock(int lock) : lock_(lock) {}
    PageLock(const PageLock&) = delete;
    PageLock& operator=(const PageLock&) = delete;
    ~PageLock() override { PageKeptUnlock(lock_); }

  private:
    int lock_;
};

// Throws, unless it is 0, the words for the user for the status of an operation
// that `doing` names.
void Check(int status, std::string_view doing) {
    if (status == 0) return;
    if (status == 1) {
        throw std::runtime_error("浏览器给这个页面的存储空间已满，" + std::string(doing) +
                                 "没有完成；原来保存的历史不变。");
    }
    if (status == 3)
        throw std::runtime_error(std::string(doing) + "没有完成：要改名的文件不在，或者新名字已经有文件。");
    throw std::runtime_error("浏览器不让这个页面使用它的存储，" + std::string(doing) + "没有完成。");
}

std::string TakeValue() {
    std::string value(static_cast<std::size_t>(PageKeptValueSize()), '\0');
    PageTakeKeptValue(value.data());
    return value;
}

std::string Text(std::string_view text) { return std::string(text); }

}  // namespace

std::string WebKeptFiles::Where() const { return "浏览器为本页保留的存储"; }

std::unique_ptr<KeptFiles::Lock> WebKeptFiles::TakeLock() {
    const int lock = PageKeptLock(kLockWaitSeconds * 1000);
    if (lock == 0) {
        throw std::runtime_error("另一个标签页正在改动保存的历史，等了 " + std::to_string(kLockWaitSeconds) +
                                 " 秒仍没有轮到这个页面；这次什么都没有改变，请稍后再试。");
    }
    if (lock < 0) {
        throw std::runtime_error(std::string("无法把以前的页面保存在浏览器里的历史移进新的存储（") +
                                 (lock == -1 ? "存储空间已满" : "浏览器不让这个页面使用它的存储") +
                                 "），这次什么都没有改变；以前的历史仍在原处。");
    }
    return std::make_unique<PageLock>(lock);
}

std::vector<std::string> WebKeptFiles::Names() {
    Check(PageKeptNames(), "查看保存的文件");
    const std::string lines = TakeValue();
    std::vector<std::string> names;
    for (std::size_t start = 0; start < lines.size();) {
        const std::size_t end = std::min(lines.find('\n', start), lines.size());
        names.push_back(lines.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::optional<std::string> WebKeptFiles::Read(std::string_view name) {
    const int status = PageKeptRead(Text(name).c_str());
    if (status < 0) return std::nullopt;
    Check(status, "读入保存的历史");
    return TakeValue();
}

void WebKeptFiles::Replace(std::string_view name, std::string_view bytes) {
    Check(PageKeptReplace(Text(name).c_str(), bytes.data(), static_cast<int>(bytes.size())), "保存");
}

void WebKeptFiles::Rename(std::string_view from, std::string_view to) {
    Check(PageKeptRename(Text(from).c_str(), Text(to).c_str()), "把“" + Text(from) + "”改名为“" + Text(to) + "”");
}

void WebKeptFiles::Remove(std::string_view name) { Check(PageKeptRemove(Text(name).c_str()), "删除"); }

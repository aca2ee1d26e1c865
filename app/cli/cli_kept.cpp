// duanzu-cli's history commands over the kept files of this system.
#include "app/cli/cli_kept.h"

#ifdef _WIN32
#include "adapters/win32/win32_kept_files.h"
#else
#include "adapters/qt/qt_kept_files.h"
#endif

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "app/cli/cli_files.h"
#include "app/cli/cli_json.h"
#include "engine/numbers.h"
#include "window/backtest_words.h"
#include "window/excerpt.h"
#include "window/kept_history.h"

namespace {

#ifdef _WIN32
// This joins the kept folder and the file name in HistoryFile, as the platform writes paths.
constexpr char kSeparator = '\\';

// %APPDATA%\DuanZu, as Windows names the roaming application data folder to
// DuanZu.exe.
std::unique_ptr<KeptFiles> SystemKeptFiles() { return std::make_unique<Win32KeptFiles>(RoamingDataFolder()); }
#else
constexpr char kSeparator = '/';

std::unique_ptr<KeptFiles> SystemKeptFiles() { return std::make_unique<QtKeptFiles>(DataFolder()); }
#endif

// A count of draws with its unit: 12 gives "12 期".
std::string Count(std::size_t draws) { return DecimalText(static_cast<long long>(draws)) + " 期"; }

// The digits are spaced for sentences: {1, 2, 3} gives "1 2 3".
std::string DigitsText(const history::Digits& digits) {
    std::string text;
    for (const std::uint8_t digit : digits) {
        if (!text.empty()) text += ' ';
        text += static_cast<char>('0' + digit);
    }
    return text;
}

// "标准输入" or "文件“new.txt”": where the draws of `history add` came from.
std::string SourceName(const std::string& operand) {
    return operand == "-" ? std::string("标准输入") : "文件“" + Excerpt(operand, std::string::npos) + "”";
}

// This is the full name that history show prints and puts in the JSON's "file" key.
std::string HistoryFile(const kept::KeptHistory& kept) {
    return kept.Where() + kSeparator + std::string(kept::kHistoryFile);
}

// This is appended to every sentence saying that history add changed nothing.
constexpr std::string_view kUnchanged = "保存的历史没有改变。";

// The kept history and its files, for one run.
class Store {
  public:
    // files_ is declared before kept_, so it is built first and kept_ receives a KeptFiles that
    // already exists. Swapping the two fields would hand kept_ an object not yet made.
    Store() : files_(SystemKeptFiles()), kept_(*files_) {}
    kept::KeptHistory& Kept() { return kept_; }

    // What is kept now: on standard error, first, the sentence of a kept file set
    // aside; a failed run when the kept history can be neither read nor changed.
    std::variant<kept::Status, Outcome> Look() {
        kept::Status status = kept_.Look();
        // Blocked and Newer end the run at once, with the sentence on standard error and nothing
        // on standard output.
        if (status.standing == kept::Standing::Blocked || status.standing == kept::Standing::Newer) {
            return Failed(status.sentence);
        }
        // A file set aside is reported before anything else the run says, and the run goes on.
        if (!status.set_aside.empty()) err_ += status.sentence + "\n";
        return status;
    }

    std::string& Err() { return err_; }
    // The status is 0, a newline is added to `out`, and the gathered error text is moved out. err_
    // is left emptied, so Done or Failed is called once per run.
    Outcome Done(std::string out) { return {0, std::move(out) + "\n", std::move(err_)}; }
    // Standard output stays empty; the error text gathered so far comes first, then the sentence.
    Outcome Failed(std::string_view sentence) {
        return {kBadInput, {}, std::move(err_) + std::string(sentence) + "\n"};
    }

  private:
    std::unique_ptr<KeptFiles> files_;
    kept::KeptHistory kept_;
    std::string err_;
};

// Runs `command` on a fresh Store; a kept file the system refuses (the lock held too
// long, a folder that cannot be made) is said in its own words.
template <typename Command>
Outcome WithStore(Command command) {
    // The Store is built inside the try, so a runtime_error from its constructor or from `command`
    // becomes a BadInput with the error's own text. Other exceptions pass on to the caller.
    try {
        Store store;
        return command(store);
    } catch (const std::runtime_error& error) {
        return BadInput(error.what());
    }
}

// Why `history add` changed nothing when the windows would have asked.
std::string NotAsked(const kept::Question& question, const std::string& source, const history::History& incoming,
                     std::size_t kept_draws) {
    using About = kept::Question::About;
    // Only the first conflict is spelled out; the rest are counted. Three conflicts add "另有 2
    // 个期号也不同".
    if (question.about == About::Conflicts && !question.conflicts.empty()) {
        const history::Conflict& first = question.conflicts.front();
        std::string text = "没有保存：期号 " + Excerpt(first.period, 40) + " 已经保存为 " + DigitsText(first.kept) +
                           "，" + source + "第 " + DecimalText(first.line) + " 行是 " + DigitsText(first.incoming);
        if (question.conflicts.size() > 1) {
            text += "（另有 " + DecimalText(static_cast<long long>(question.conflicts.size() - 1)) + " 个期号也不同）";
        }
        return text + "；" + std::string(kUnchanged);
    }
    if (question.about == About::Replacement) {
        // If every incoming draw has a period, the kept draws must be the ones without; otherwise
        // the incoming draws are. An empty incoming history never gets here, because RunHistoryAdd
        // stops it first.
        const bool incoming_keyed = std::all_of(incoming.draws.begin(), incoming.draws.end(),
                                                [](const history::Draw& draw) { return !draw.period.empty(); });
        std::string text =
            incoming_keyed ? "没有保存：保存的 " + Count(kept_draws) + "没有期号，无法和" + source + "的开奖按期号合并"
                           : "没有保存：" + source + "的开奖没有期号，无法和保存的 " + Count(kept_draws) + "按期号合并";
        return text +
               "，命令行不替换保存的历史；保存的历史没有改变（要替换，先用 duanzu-cli history forget "
               "删除它，它会作为上一版保留）。";
    }
    // Any other question gets this general sentence, because the command line has no way to answer
    // it.
    return "没有保存：这个改动要先确认，命令行无法确认；" + std::string(kUnchanged);
}

}  // namespace

Outcome RunHistoryAdd(std::span<const std::string> operands, const Options& options) {
    // operands[0] is read without a check, so the caller must pass at least one operand.
    auto read = ReadInputBytes(operands[0]);
    if (auto* failed = std::get_if<Outcome>(&read)) return std::move(*failed);
    // A fault in the input fails the run before the Store is opened, so the kept files are never
    // touched.
    auto imported = history::Import(std::get<std::string>(read), options.order);
    if (const auto* fault = std::get_if<history::Fault>(&imported)) {
        return BadInput(FaultReason(*fault) + std::string(kUnchanged));
    }
    const history::History& incoming = std::get<history::History>(imported);
    const std::string source = SourceName(operands[0]);
    return WithStore([&](Store& store) {
        // Skipped lines go to standard error even when the run fails later, because Failed keeps
        // err_.
        for (const history::Skipped& line : incoming.skipped) store.Err() += SkippedSentence(line) + "\n";
        if (incoming.draws.empty())
            return store.Failed("没有保存：" + source + "里没有开奖。" + std::string(kUnchanged));
        auto looked = store.Look();
        if (auto* failed = std::get_if<Outcome>(&looked)) return std::move(*failed);
        // The kept count is taken before Keep, for NotAsked's sentence about what was already
        // there.
        const std::size_t kept_draws = std::get<kept::Status>(looked).history.draws.size();
        // No consent is given here, so a Question from Keep is never answered. history add
        // therefore never replaces or overrides the kept history.
        kept::Outcome outcome = store.Kept().Keep(incoming);
        if (const auto* refused = std::get_if<kept::Refused>(&outcome)) return store.Failed(refused->sentence);
        if (const auto* question = std::get_if<kept::Question>(&outcome)) {
            return store.Failed(NotAsked(*question, source, incoming, kept_draws));
        }
        const auto& done = std::get<kept::Done>(outcome);
        const std::size_t now = done.status.history.draws.size();
        if (!done.changed) {
            return store.Done(source + "里的 " + Count(incoming.draws.size()) + "都已经保存过；保存的历史共 " +
                              Count(now) + "，没有改变。");
        }
        std::string out = "已保存：新增 " + Count(done.added);
        // With 10 incoming draws and 7 added, this reads "新增 7 期，3 期已经保存过".
        if (done.added < incoming.draws.size()) out += "，" + Count(incoming.draws.size() - done.added) + "已经保存过";
        return store.Done(out + "；保存的历史现在共 " + Count(now) + "。");
    });
}

Outcome RunHistoryShow(std::span<const std::string>, const Options& options) {
    return WithStore([&](Store& store) {
        auto looked = store.Look();
        if (auto* failed = std::get_if<Outcome>(&looked)) return std::move(*failed);
        const history::History& kept = std::get<kept::Status>(looked).history;
        const std::string file = HistoryFile(store.Kept());
        if (options.json) {
            // Done({}) would give "\n" on its own. KeptJson replaces it with a line that carries
            // its own newline, while the error text still comes from the Store.
            Outcome shown = store.Done({});
            shown.out = KeptJson(file, kept);
            return shown;
        }
        std::string out = "保存的历史在 " + file + "。\n";
        if (kept.draws.empty()) return store.Done(out + "还没有保存开奖。");
        out += "共 " + Count(kept.draws.size()) + "开奖，";
        // Only the first draw's period is checked; when it is empty, the history is described as
        // having no periods.
        if (kept.draws.front().period.empty()) return store.Done(out + "没有期号。");
        return store.Done(out + "最早 " + kept.draws.front().period + " 期，最新 " + kept.draws.back().period +
                          " 期。");
    });
}

Outcome RunHistoryExport(std::span<const std::string>, const Options&) {
    return WithStore([&](Store& store) {
        auto looked = store.Look();
        if (auto* failed = std::get_if<Outcome>(&looked)) return std::move(*failed);
        const history::History& kept = std::get<kept::Status>(looked).history;
        // An empty history still succeeds: it gives empty output, with a note on standard error.
        if (kept.draws.empty()) store.Err() += "还没有保存开奖。\n";
        Outcome exported = store.Done({});
        // The normalised text replaces Done's lone newline, so standard output is exactly the
        // exported history.
        exported.out = history::Normalised(kept);
        return exported;
    });
}

Outcome RunHistoryForget(std::span<const std::string>, const Options&) {
    return WithStore([&](Store& store) {
        auto looked = store.Look();
        if (auto* failed = std::get_if<Outcome>(&looked)) return std::move(*failed);
        // The question asked now is about the kept draws only if they are there
        // when it is answered: a history emptied meanwhile would make the answer
        // remove the previous version, which nothing keeps.
        kept::Outcome asked = store.Kept().Forget();
        // The history is looked at again after the question, so that the count and the empty check
        // describe what the answer will act on.
        auto now = store.Look();
        if (auto* failed = std::get_if<Outcome>(&now)) return std::move(*failed);
        const std::size_t draws = std::get<kept::Status>(now).history.draws.size();
        // With nothing kept, the run succeeds without calling Forget with consent.
        if (draws == 0) return store.Done("没有保存的历史，没有删除什么。");
        // Anything other than a Question from the first call is taken as a change made by another
        // DuanZu program.
        const auto* question = std::get_if<kept::Question>(&asked);
        if (question == nullptr) {
            return store.Failed("保存的历史刚被另一个 DuanZu 程序改过，没有删除；请再运行一次。");
        }
        // The consent from the earlier question is given back. A Question in reply means that
        // consent no longer fits what is kept.
        kept::Outcome outcome = store.Kept().Forget(question->consent);
        if (const auto* refused = std::get_if<kept::Refused>(&outcome)) return store.Failed(refused->sentence);
        if (std::holds_alternative<kept::Question>(outcome)) {
            return store.Failed("保存的历史刚被另一个 DuanZu 程序改过，没有删除；请再运行一次。");
        }
        // The count comes from the second look, the one the consent was checked against.
        return store.Done("已删除保存的 " + Count(draws) +
                          "历史；它成为上一版，可以用 duanzu-cli history restore 找回。");
    });
}

Outcome RunHistoryRestore(std::span<const std::string>, const Options&) {
    return WithStore([&](Store& store) {
        auto looked = store.Look();
        if (auto* failed = std::get_if<Outcome>(&looked)) return std::move(*failed);
        // The count before restoring is kept for the sentence about what became the previous
        // version.
        const std::size_t before = std::get<kept::Status>(looked).history.draws.size();
        kept::Outcome outcome = store.Kept().Restore();
        // The command line answers the question at once with its own consent. A second Question
        // then means the kept files changed in between.
        if (const auto* question = std::get_if<kept::Question>(&outcome)) {
            outcome = store.Kept().Restore(question->consent);
        }
        if (const auto* refused = std::get_if<kept::Refused>(&outcome)) return store.Failed(refused->sentence);
        if (std::holds_alternative<kept::Question>(outcome)) {
            return store.Failed("保存的历史刚被另一个 DuanZu 程序改过，没有恢复；请再运行一次。");
        }
        const auto& done = std::get<kept::Done>(outcome);
        std::string out = "已恢复上一版：保存的历史现在共 " + Count(done.status.history.draws.size()) + "。";
        // Only a non-empty history that was replaced is mentioned as the new previous version.
        if (before > 0) {
            out += "原来的 " + Count(before) + "成为上一版，再运行 duanzu-cli history restore 可以换回来。";
        }
        return store.Done(std::move(out));
    });
}

// This is the same look as the commands use, but with its own try, because it returns draws and
// not an Outcome. A set-aside sentence travels in KeptDraws for the caller to print.
std::variant<KeptDraws, Outcome> ReadKeptDraws() {
    try {
        Store store;
        auto looked = store.Look();
        if (auto* failed = std::get_if<Outcome>(&looked)) return std::move(*failed);
        return KeptDraws{std::move(std::get<kept::Status>(looked).history), std::move(store.Err())};
    } catch (const std::runtime_error& error) {
        return BadInput(error.what());
    }
}

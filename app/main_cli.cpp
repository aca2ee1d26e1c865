// The command-line program duanzu-cli (duanzu-cli.exe on Windows): the cut-group
// line of a draw, the bet list of a line and the back-test of a history file, with
// the engine and the words of the windows. Run takes the arguments and gives the
// output as UTF-8 text; only the file functions at the top and main, at the end,
// meet the platform.
#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/backtest.h"
#include "engine/bets.h"
#include "engine/history.h"
#include "engine/numbers.h"
#include "engine/windows_db.h"
#include "window/backtest_words.h"
#include "window/bet_words.h"
#include "window/error_report.h"
#include "window/excerpt.h"
#include "window/utf8.h"

namespace {

#ifdef _WIN32

std::wstring Widen(std::string_view narrow) {
    if (narrow.empty()) return {};
    const int length = static_cast<int>(narrow.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, narrow.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, narrow.data(), length, wide.data(), units);
    return wide;
}

// A file by its UTF-8 name, opened by its UTF-16 name, so that any name the command
// line gave opens, Chinese ones included.
std::FILE* OpenFile(const std::string& name) { return _wfopen(Widen(name).c_str(), L"rb"); }

// Standard input as bytes: no line ends changed, no end at a Ctrl+Z.
std::FILE* StandardInput() {
    _setmode(_fileno(stdin), _O_BINARY);
    return stdin;
}

bool IsFolder(const std::string& name) {
    const DWORD attributes = GetFileAttributesW(Widen(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The size of an open file when it is a plain file; nothing for a pipe or a console.
std::optional<unsigned long long> PlainFileSize(std::FILE* file) {
    struct _stat64 status {};
    if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return std::nullopt;
    return static_cast<unsigned long long>(status.st_size);
}

#else

std::FILE* OpenFile(const std::string& name) { return std::fopen(name.c_str(), "rb"); }

std::FILE* StandardInput() { return stdin; }

bool IsFolder(const std::string& name) {
    struct stat status {};
    return stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::optional<unsigned long long> PlainFileSize(std::FILE* file) {
    struct stat status {};
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return static_cast<unsigned long long>(status.st_size);
}

#endif

constexpr std::string_view kProgram = "duanzu-cli";
constexpr int kBadInput = 1;
constexpr int kUsageError = 2;
constexpr std::size_t kBetsPerRow = 10;

// What one run prints and returns. Standard output is written only on success, so a
// failed run leaves nothing there.
struct Outcome {
    int status = 0;
    std::string out;
    std::string err;
};

struct Options {
    bool json = false;
    history::Order order = history::Order::OldestFirst;
};

Outcome BadInput(std::string sentence) { return {kBadInput, {}, std::move(sentence) + "\n"}; }

// The line the operands give: three draw digits, one per operand, worked out as the
// window's "段  组" works out its three boxes (any 16-bit integer, each box named in
// a report); or one operand that Bets::Read takes, a draw or a line.
struct Worked {
    std::string line;
    std::array<bool, 3> without_candidate{};
    std::variant<Bets::Split, Bets::Fault> split;
};

std::variant<Worked, Outcome> WorkOut(std::span<const std::string> operands) {
    if (operands.size() == 3) {
        WindowsDB::CutGroup cut;
        try {
            cut = WindowsDB::CutGroupOf({operands[0], operands[1], operands[2]});
        } catch (const std::exception&) {
            return BadInput(ReportFor(std::current_exception()).text);
        }
        auto split = Bets::ParseLine(cut.line);
        return Worked{std::move(cut.line), cut.without_candidate, std::move(split)};
    }
    auto read = Bets::Read(operands[0]);
    if (const auto* fault = std::get_if<Bets::Fault>(&read)) return BadInput(FaultText(*fault));
    auto& reading = std::get<Bets::Reading>(read);
    return Worked{std::move(reading.line), reading.without_candidate, std::move(reading.split)};
}

// "无法段组！…" and a line end, or nothing.
std::string NoGroupNotice(const Worked& worked) {
    std::string notice = NoGroupText(worked.without_candidate);
    if (!notice.empty()) notice += "\n";
    return notice;
}

Outcome RunLine(std::span<const std::string> operands, const Options&) {
    auto worked = WorkOut(operands);
    if (auto* failed = std::get_if<Outcome>(&worked)) return std::move(*failed);
    const Worked& line = std::get<Worked>(worked);
    return {0, line.line + "\n", NoGroupNotice(line)};
}

// A JSON string: quotes, backslashes and control characters escaped, the common
// ones as \t, \n and \r and the rest as \u00XX, as Python's json module writes them.
std::string JsonString(std::string_view text) {
    constexpr std::string_view kShortControls = "\b\t\n\f\r";
    constexpr std::string_view kShortLetters = "btnfr";
    std::string json = "\"";
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        const std::size_t short_escape = kShortControls.find(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (short_escape != std::string_view::npos) {
            json += '\\';
            json += kShortLetters[short_escape];
        } else if (code < 0x20) {
            constexpr std::string_view kHex = "0123456789abcdef";
            json += "\\u00";
            json += kHex[code >> 4];
            json += kHex[code & 0xF];
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string JsonBets(const std::vector<Bets::Bet>& bets) {
    std::string json = "[";
    for (const Bets::Bet& bet : bets) {
        if (json.size() > 1) json += ", ";
        json += JsonString(BetText(bet));
    }
    return json + "]";
}

// `units` / 10^decimals (not negative) as the shortest decimal with at least one
// digit after the point: 0.82, 0.856, 1.0.
std::string JsonDecimal(long long units, int decimals) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    std::string fraction = DecimalText(scale + units % scale).substr(1);
    while (fraction.size() > 1 && fraction.back() == '0') fraction.pop_back();
    return DecimalText(units / scale) + "." + fraction;
}

// The chance that a random draw keeps the cut: the kept numbers out of 1000.
std::string JsonChance(const Bets::Split& split) { return JsonDecimal(1000 - Bets::TouchingCount(split), 3); }

std::string BetsJson(const std::string& line, const Bets::Split& split, const Bets::BetLists& lists) {
    std::string json = "{\"line\": " + JsonString(line) + ", \"groups\": [";
    for (std::size_t g = 0; g < split.groups.size(); ++g) {
        if (g > 0) json += ", ";
        json += JsonString(split.groups.at(g));
    }
    json += "], \"straight\": " + JsonBets(lists.straight) + ", \"group3\": " + JsonBets(lists.group3) +
            ", \"group6\": " + JsonBets(lists.group6) + ", \"chance\": " + JsonChance(split) + "}\n";
    return json;
}

// A list under its count and cost, kBetsPerRow bets a row.
std::string ListText(std::string_view kind, const std::vector<Bets::Bet>& bets) {
    std::string text = "\n" + CountText(kind, bets.size()) + "：\n";
    for (std::size_t i = 0; i < bets.size(); ++i) {
        text += BetText(bets[i]);
        text += (i + 1) % kBetsPerRow == 0 || i + 1 == bets.size() ? '\n' : ' ';
    }
    return text;
}

std::string BetsText(const std::string& line, const Bets::Split& split, const Bets::BetLists& lists) {
    return "断组：" + line + "\n" + GroupsText(split) + "\n" + CountsText(lists) + "\n" + ChanceText(split) + "\n" +
           ListText("直选", lists.straight) + ListText("组三", lists.group3) + ListText("组六", lists.group6);
}

Outcome RunBets(std::span<const std::string> operands, const Options& options) {
    auto worked = WorkOut(operands);
    if (auto* failed = std::get_if<Outcome>(&worked)) return std::move(*failed);
    const Worked& line = std::get<Worked>(worked);
    if (const auto* fault = std::get_if<Bets::Fault>(&line.split)) {
        return {kBadInput, {}, NoGroupNotice(line) + FaultText(*fault) + "\n"};
    }
    const auto& split = std::get<Bets::Split>(line.split);
    const Bets::BetLists lists = Bets::ListBets(split);
    return {0, options.json ? BetsJson(line.line, split, lists) : BetsText(line.line, split, lists),
            NoGroupNotice(line)};
}

// Why a file could not be read, from the C library's error and a look at the name.
std::string ReadProblem(const std::string& name, int error) {
    if (IsFolder(name)) return "这是文件夹，不是文件";
    if (error == ENOENT) return "没有这个文件";
    if (error == EACCES || error == EPERM) return "没有读取的权限";
    return "读取出错";
}

std::string UnreadableSentence(const std::string& name, int error) {
    return "无法读取文件“" + Excerpt(name, std::string::npos) + "”：" + ReadProblem(name, error) + "。";
}

std::string TooLongSentence(std::size_t size) { return FaultReason({history::FaultKind::TooLong, size}); }

// At most kMaxTextBytes + 1 bytes of `file`, so that a larger one is told without
// being read: a plain file by its size, a pipe by the byte after the limit.
std::variant<std::string, Outcome> ReadLimited(std::FILE* file, const std::string& name) {
    const std::optional<unsigned long long> size = PlainFileSize(file);
    if (size && *size > history::kMaxTextBytes) return BadInput(TooLongSentence(static_cast<std::size_t>(*size)));
    constexpr std::size_t kLimit = history::kMaxTextBytes + 1;
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    std::string bytes;
    if (size) bytes.reserve(static_cast<std::size_t>(*size));
    while (bytes.size() < kLimit) {
        const std::size_t at = bytes.size();
        bytes.resize(std::min(kLimit, at + kChunk));
        const std::size_t read = std::fread(bytes.data() + at, 1, bytes.size() - at, file);
        bytes.resize(at + read);
        if (read == 0) break;
    }
    if (std::ferror(file) != 0) {
        return BadInput(name == "-" ? std::string("无法读取标准输入。") : UnreadableSentence(name, errno));
    }
    // A plain file that grew while it was read is as long as it has become, unknown.
    if (bytes.size() > history::kMaxTextBytes) return BadInput(TooLongSentence(0));
    return bytes;
}

// The bytes of a history file, or of standard input for "-".
std::variant<std::string, Outcome> ReadHistoryBytes(const std::string& name) {
    if (name == "-") return ReadLimited(StandardInput(), name);
    std::FILE* file = OpenFile(name);
    if (file == nullptr) return BadInput(UnreadableSentence(name, errno));
    auto bytes = ReadLimited(file, name);
    std::fclose(file);
    return bytes;
}

// `text` with every byte that is no UTF-8 as U+FFFD, as JSON must be.
std::string ValidUtf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = utf8::FirstCharLength(text);
        valid.append(utf8::StartsWithValidChar(text) ? text.substr(0, length) : "\uFFFD");
        text.remove_prefix(length);
    }
    return valid;
}

std::string JsonDigits(const history::Digits& digits) {
    std::string text = "\"";
    for (const std::uint8_t digit : digits) text += static_cast<char>('0' + digit);
    return text + "\"";
}

// The rows oldest first, as the history runs, and the summary's counts.
std::string BacktestJson(const backtest::Result& result, const std::vector<history::Skipped>& skipped) {
    std::string json;
    json.reserve(100 * (result.rows.size() + 1));
    json += "{\"rows\": [";
    for (const backtest::Row& row : result.rows) {
        if (&row != result.rows.data()) json += ", ";
        json += "{\"period\": " + JsonString(row.period) + ", \"draw\": " + JsonDigits(row.draw) +
                ", \"line\": " + JsonString(row.line) + ", \"next\": " + JsonDigits(row.next) +
                ", \"kept\": " + (row.kept ? "true" : "false") +
                ", \"chance\": " + JsonDecimal(row.chance_permille, 3) + "}";
    }
    const backtest::Summary& summary = result.summary;
    json += "], \"tested\": " + DecimalText(summary.tested) + ", \"kept\": " + DecimalText(summary.kept) +
            ", \"expected\": " + JsonDecimal(std::llround(summary.expected * 1e6), 6) +
            ", \"longest_not_kept\": " + DecimalText(summary.longest_not_kept) + ", \"skipped\": [";
    for (const history::Skipped& line : skipped) {
        if (&line != skipped.data()) json += ", ";
        json += "{\"line\": " + DecimalText(line.line) + ", \"text\": " + JsonString(ValidUtf8(line.text)) + "}";
    }
    return json + "]}\n";
}

Outcome RunBacktest(std::span<const std::string> operands, const Options& options) {
    auto read = ReadHistoryBytes(operands[0]);
    if (auto* failed = std::get_if<Outcome>(&read)) return std::move(*failed);
    auto imported = history::Import(std::get<std::string>(read), options.order);
    if (const auto* fault = std::get_if<history::Fault>(&imported)) return BadInput(FaultReason(*fault));
    const history::History& history = std::get<history::History>(imported);
    const backtest::Result result = backtest::Run(history);
    std::string err;
    for (const history::Skipped& line : history.skipped) err += SkippedSentence(line) + "\n";
    if (result.summary.tested == 0) {
        // "至少需要两期": the summary's first line says it.
        return {kBadInput, {}, err + SummaryLines(result, history.skipped.size()).front() + "\n"};
    }
    return {0, options.json ? BacktestJson(result, history.skipped) : CopyText(result, history.skipped.size()),
            std::move(err)};
}

// The subcommands.
struct Command {
    std::string_view name;
    std::string_view synopsis;  // what follows the name in the usage
    std::string_view summary;
    bool takes_three;           // three operands as well as one
    std::string_view operands;  // what it takes, for a wrong count: "要…"
    bool takes_json;
    bool takes_order;
    Outcome (*run)(std::span<const std::string> operands, const Options& options);
};

constexpr Command kCommands[] = {
    {"line", "开奖号 开奖号 开奖号 | 开奖号", "由开奖号得出断组线，如 duanzu-cli line 1 2 3", true,
     "要三个开奖号或一个参数", false, false, RunLine},
    {"bets", "[--json] 开奖号 开奖号 开奖号 | 开奖号 | 断组线",
     "断组投注：三组、注数、金额、机会和直选、组三、组六投注单", true, "要三个开奖号或一个参数", true, false, RunBets},
    {"backtest", "[--json] [--newest-first] 文件 | -", "回测：历史开奖中下期断组成立多少次，和随机开奖相比", false,
     "要一个文件名（- 表示标准输入）", true, true, RunBacktest},
};

std::string UsageLines() {
    std::string text;
    for (const Command& command : kCommands) {
        text += text.empty() ? "用法：" : "      ";
        text += std::string(kProgram) + " " + std::string(command.name) + " " + std::string(command.synopsis) + "\n";
    }
    return text;
}

std::string HelpText() {
    std::string text = std::string(kProgram) +
                       "：段组的命令行程序，由开奖号得出断组线，列出断组投注，回测历史开奖。\n\n" + UsageLines() +
                       "\n命令：\n";
    for (const Command& command : kCommands) {
        constexpr std::size_t kNameColumn = 10;  // "backtest" and two blanks
        text += "  " + std::string(command.name) + std::string(kNameColumn - command.name.size(), ' ') +
                std::string(command.summary) + "\n";
    }
    text +=
        "\n开奖号：三个参数，如 1 2 3，和主窗口的三个框一样；或一个参数，如 123、\"1 2 3\"、1,2,3。\n"
        "断组线：如 36-874-01259。数字、逗号和“-”也可以是全角的。\n"
        "文件：历史开奖，一行一期，如“2024001 123”“2024001,1,2,3”“1 2 3”，有期号时按期号排序，\n"
        "      没有期号时从旧到新；无法识别的行和行号写到标准错误。\n"
        "\n选项（可放在参数前后，-- 之后都是参数）：\n"
        "  --json          bets、backtest 输出一个 JSON 对象\n"
        "  --newest-first  backtest：没有期号的历史是从新到旧排列的\n"
        "  -h, --help      显示本说明\n"
        "  --version       显示版本\n"
        "\n退出状态：0 成功（“无法段组！”和无法识别的行也是成功，提示在标准错误），1 输入有误，\n"
        "2 用法有误。\n";
    return text;
}

Outcome UsageError(const std::string& problem) {
    return {
        kUsageError,
        {},
        std::string(kProgram) + "：" + problem + "\n" + UsageLines() + "说明：" + std::string(kProgram) + " --help\n"};
}

// "--json", "-h": a dash and a letter, or two dashes and more. "-3" is an operand.
bool IsOption(std::string_view argument) {
    if (argument.size() < 2 || argument[0] != '-') return false;
    const char second = argument[1];
    return second == '-' || (second >= 'a' && second <= 'z') || (second >= 'A' && second <= 'Z');
}

// One run on the arguments after the program's name, all UTF-8.
Outcome Run(std::span<const std::string> arguments) {
    Options options;
    bool help = false;
    bool version = false;
    bool operands_only = false;
    std::vector<std::string> positional;
    for (const std::string& argument : arguments) {
        if (operands_only || !IsOption(argument)) {
            positional.push_back(argument);
        } else if (argument == "--") {
            operands_only = true;
        } else if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument == "--json") {
            options.json = true;
        } else if (argument == "--newest-first") {
            options.order = history::Order::NewestFirst;
        } else {
            return UsageError("没有选项" + QuotedExcerpt(argument) + "。");
        }
    }
    if (help) return {0, HelpText(), {}};
    if (version) return {0, std::string(kProgram) + " " + DUANZU_VERSION + "\n", {}};
    if (positional.empty()) return UsageError("缺少命令。");

    const std::string& name = positional.front();
    const Command* command = nullptr;
    for (const Command& candidate : kCommands) {
        if (candidate.name == name) command = &candidate;
    }
    if (command == nullptr) return UsageError("没有命令" + QuotedExcerpt(name) + "。");
    if (options.json && !command->takes_json) return UsageError(std::string(command->name) + " 没有 --json 选项。");
    if (options.order != history::Order::OldestFirst && !command->takes_order) {
        return UsageError(std::string(command->name) + " 没有 --newest-first 选项。");
    }
    const std::span<const std::string> operands = std::span(positional).subspan(1);
    if (operands.size() != 1 && (operands.size() != 3 || !command->takes_three)) {
        return UsageError(std::string(command->name) + " " + std::string(command->operands) + "，这里有 " +
                          DecimalText(static_cast<long long>(operands.size())) + " 个。");
    }
    return command->run(operands, options);
}

// Run, with any error left (out of memory) reported in the windows' words.
Outcome RunReported(std::span<const std::string> arguments) noexcept {
    try {
        return Run(arguments);
    } catch (...) {
        Outcome failed;
        failed.status = kBadInput;
        try {
            failed.err = ReportFor(std::current_exception()).text + "\n";
        } catch (...) {
            // Not even the words fit: the status says it.
        }
        return failed;
    }
}

}  // namespace

#ifdef _WIN32

namespace {

std::string Narrow(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int length = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, narrow.data(), bytes, nullptr, nullptr);
    return narrow;
}

// To a console as UTF-16, whatever its code page; to a file or a pipe as the UTF-8
// bytes themselves. False when the text could not be written whole.
bool Write(DWORD which, const std::string& text) {
    if (text.empty()) return true;
    const HANDLE stream = GetStdHandle(which);
    if (stream == nullptr || stream == INVALID_HANDLE_VALUE) return false;
    DWORD mode = 0;
    if (GetConsoleMode(stream, &mode)) {
        const std::wstring wide = Widen(text);
        // In pieces: old consoles refuse one large write. A piece never ends between
        // the two halves of a surrogate pair.
        constexpr std::size_t kPiece = 8192;
        for (std::size_t at = 0; at < wide.size();) {
            std::size_t length = std::min(kPiece, wide.size() - at);
            if (at + length < wide.size() && wide[at + length - 1] >= 0xD800 && wide[at + length - 1] <= 0xDBFF) {
                --length;
            }
            DWORD written = 0;
            if (!WriteConsoleW(stream, wide.data() + at, static_cast<DWORD>(length), &written, nullptr)) return false;
            at += length;
        }
        return true;
    }
    for (std::size_t at = 0; at < text.size();) {
        DWORD written = 0;
        const auto length = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 1 << 20));
        if (!WriteFile(stream, text.data() + at, length, &written, nullptr) || written == 0) return false;
        at += written;
    }
    return true;
}

}  // namespace

int main() {
    // The arguments as Windows holds them, UTF-16, not in the ANSI code page that
    // main's argv would use.
    std::vector<std::string> arguments;
    int count = 0;
    if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 1; i < count; ++i) arguments.push_back(Narrow(wide[i]));
        LocalFree(wide);
    }
    const Outcome outcome = RunReported(arguments);
    const bool written = Write(STD_OUTPUT_HANDLE, outcome.out);
    Write(STD_ERROR_HANDLE, outcome.err);
    // Output that did not arrive whole is a failure (a full disk, a closed pipe).
    return written ? outcome.status : kBadInput;
}

#else

int main(int argc, char* argv[]) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const Outcome outcome = RunReported(arguments);
    const bool written = std::fwrite(outcome.out.data(), 1, outcome.out.size(), stdout) == outcome.out.size() &&
                         std::fflush(stdout) == 0;
    std::fwrite(outcome.err.data(), 1, outcome.err.size(), stderr);
    // Output that did not arrive whole is a failure (a full disk, a closed pipe).
    return written ? outcome.status : kBadInput;
}

#endif

// The kept history's rules and sentences over KeptFiles.
#include "window/kept_history.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "engine/history_file.h"
#include "window/backtest_words.h"
#include "window/excerpt.h"

namespace kept {
namespace {

// Files named prefix, number, suffix are the set-aside copies of a history.txt that did not read
// back.
constexpr std::string_view kDamagedPrefix = "history.damaged-";
constexpr std::string_view kDamagedSuffix = ".txt";

// What the kept files hold at one moment, read under the lock.
struct Present {
    Status status;
    // Present.bytes also feeds ConsentFor, so an answer counts only for the file it was asked
    // about.
    std::string bytes;  // history.txt as read, "" when there is none
};

std::string Count(std::size_t draws) { return std::to_string(draws) + " 期"; }

// Rethrows to get the text: what() of a std::exception, or fixed words for anything else thrown.
std::string WhyOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return caught.what();
    } catch (...) {
        return "未知的错误";
    }
}

// N of "history.damaged-N.txt", or 0 for another name.
int DamagedNumber(std::string_view name) {
    // Only 1 to 6 digits with no leading zero are accepted. "history.damaged-12.txt" gives 12,
    // while "-0", "-01" and "-1234567" give 0. Six digits keep the number within int.
    if (!name.starts_with(kDamagedPrefix) || !name.ends_with(kDamagedSuffix)) return 0;
    name.remove_prefix(kDamagedPrefix.size());
    name.remove_suffix(kDamagedSuffix.size());
    if (name.empty() || name.size() > 6 || name.front() == '0') return 0;
    int number = 0;
    for (const char digit : name) {
        if (digit < '0' || digit > '9') return 0;
        number = number * 10 + (digit - '0');
    }
    return number;
}

std::string DamagedName(int number) {
    return std::string(kDamagedPrefix) + std::to_string(number) + std::string(kDamagedSuffix);
}

// all_of is true for an empty history.
bool AllHavePeriods(const history::History& history) {
    return std::all_of(history.draws.begin(), history.draws.end(),
                       [](const history::Draw& draw) { return !draw.period.empty(); });
}

std::uint32_t ConsentFor(const Present& present, std::string_view question) {
    // A checksum of the file as read, together with the question. A consent matches only while the
    // file and the wording are both unchanged, so if either changed between asking and answering,
    // the question is asked again.
    return history::Crc32(present.bytes + "\n" + std::string(question));
}

std::string LoadedSentence(std::size_t draws) { return "已读入上次保存的 " + Count(draws) + "开奖。"; }

class Files {
  public:
    // The lock is taken first and held for as long as this Files lives. An interrupted restore is
    // then finished, so each public operation sees settled files.
    explicit Files(KeptFiles& files) : files_(files), lock_(files.TakeLock()) { FinishRestore(); }

    // What history.txt holds; a file that does not read back is set aside first.
    Present Read() {
        Present present;
        std::optional<std::string> bytes = files_.Read(kHistoryFile);
        // No history.txt: bytes stay "" and the status keeps its defaults.
        if (!bytes) return present;
        present.bytes = std::move(*bytes);
        auto loaded = history::LoadSaved(present.bytes);
        if (auto* history = std::get_if<history::History>(&loaded)) {
            present.status.standing = Standing::Kept;
            present.status.history = std::move(*history);
            present.status.sentence = LoadedSentence(present.status.history.draws.size());
            return present;
        }
        const auto& fault = std::get<history::Fault>(loaded);
        // A file written in a newer format is left in place with its bytes, and Untouchable
        // refuses every change to it.
        if (const std::optional<history::SavedFormat> format = history::FormatOf(present.bytes);
            format && format->version > history::kSavedVersion) {
            present.status.standing = Standing::Newer;
            present.status.sentence =
                "保存的历史由较新版本的 DuanZu" +
                (format->writer.empty() ? std::string() : "（" + Excerpt(format->writer, 40) + "）") + "写成（格式 " +
                std::to_string(format->version) + "），这个版本读不了：只读打开，不会保存、恢复或删除它。";
            return present;
        }
        try {
            // If the rename throws, the standing is Blocked and the bytes stay, so no write
            // happens until a set-aside succeeds.
            present.status.set_aside = SetAside();
        } catch (...) {
            present.status.standing = Standing::Blocked;
            present.status.sentence = FaultReason(fault) + "也无法把它另存（" + WhyOf(std::current_exception()) +
                                      "），所以在另存成功以前不保存任何历史；原文件保持原样。";
            return present;
        }
        // Once the file has been renamed away, there is no present version: Write then leaves the
        // previous version alone, and consents are computed over "".
        present.bytes.clear();
        present.status.sentence = FaultSentence(fault, present.status.set_aside) + "文件在" + files_.Where() + "。";
        return present;
    }

    // Gives nullopt both for a missing file and for one that does not read; Forget tells the two
    // apart with HasPrevious.
    std::optional<history::History> ReadPrevious() {
        const std::optional<std::string> bytes = files_.Read(kPreviousFile);
        if (!bytes) return std::nullopt;
        auto loaded = history::LoadSaved(*bytes);
        if (auto* history = std::get_if<history::History>(&loaded)) return std::move(*history);
        return std::nullopt;
    }
    bool HasPrevious() { return files_.Read(kPreviousFile).has_value(); }

    // The present version becomes the previous one, then `text` the present.
    void Write(const Present& present, std::string_view text) {
        // With no present file, the previous version stays as it was.
        if (!present.bytes.empty()) files_.Replace(kPreviousFile, present.bytes);
        files_.Replace(kHistoryFile, text);
    }

    void Forget(const Present& present) {
        // The present bytes become the previous version before history.txt goes, so "恢复上一版" can
        // bring it back.
        files_.Replace(kPreviousFile, present.bytes);
        files_.Remove(kHistoryFile);
    }
    void RemovePrevious() { files_.Remove(kPreviousFile); }

    // Swaps the present and the previous version, through history.restoring.txt
    // (see FinishRestore).
    void Restore(const std::string& previous_bytes) {
        // The restoring file is written before anything is swapped, so FinishRestore can complete
        // the swap if it is cut short here.
        files_.Replace(kRestoringFile, previous_bytes);
        FinishRestore();
    }

    std::vector<std::string> SetAsideNames() {
        std::vector<std::string> names = files_.Names();
        // Keeps only the names DamagedNumber accepts and sorts them by number, so damaged-2 comes
        // before damaged-10.
        std::erase_if(names, [](const std::string& name) { return DamagedNumber(name) == 0; });
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return DamagedNumber(a) < DamagedNumber(b); });
        return names;
    }

  private:
    // history.txt renamed to the first history.damaged-N.txt after those there are.
    std::string SetAside() {
        // One past the highest number present: with damaged-1 and damaged-3 present the new name
        // is damaged-4, and with none it is damaged-1.
        int last = 0;
        for (const std::string& name : files_.Names()) last = std::max(last, DamagedNumber(name));
        std::string aside = DamagedName(last + 1);
        files_.Rename(kHistoryFile, aside);
        return aside;
    }

    // A restore writes the version it puts back to history.restoring.txt first, then
    // makes the present version the previous one, the restored one the present, and
    // removes history.restoring.txt. Cut short anywhere, it is finished here: the
    // present version is not yet the restored one only before its last step, when
    // the previous version is still to be written or already holds it.
    void FinishRestore() {
        const std::optional<std::string> restoring = files_.Read(kRestoringFile);
        if (!restoring) return;
        const std::optional<std::string> present = files_.Read(kHistoryFile);
        // A present file equal to the restoring one means only the removal was left. Otherwise,
        // writing the present file as the previous version again is harmless if that step already
        // ran, and a missing present file means no previous version.
        if (present != restoring) {
            if (present) {
                files_.Replace(kPreviousFile, *present);
            } else {
                files_.Remove(kPreviousFile);
            }
            files_.Replace(kHistoryFile, *restoring);
        }
        files_.Remove(kRestoringFile);
    }

    KeptFiles& files_;
    std::unique_ptr<KeptFiles::Lock> lock_;
};

// Refused while the kept history can be neither read nor changed.
std::optional<Refused> Untouchable(const Present& present) {
    // Both standings leave history.txt unread or unwritable, and their sentence becomes the
    // refusal.
    if (present.status.standing == Standing::Blocked || present.status.standing == Standing::Newer) {
        return Refused{present.status.sentence};
    }
    return std::nullopt;
}

// Asks `question` unless `consent` is what the user said to this very question.
std::optional<Question> Unless(std::optional<std::uint32_t> consent, const Present& present, Question question) {
    // The consent is worked out for every question, whether it is asked or not, so the caller can
    // hand it back with the user's answer.
    question.consent = ConsentFor(present, question.text);
    if (consent == question.consent) return std::nullopt;
    return question;
}

Question Asking(Question::About about, std::string text, std::string yes) {
    Question question;
    question.about = about;
    question.text = std::move(text);
    question.yes = std::move(yes);
    return question;
}

// The status shown after a write: Empty with no sentence when no draws are left, otherwise Kept.
Status After(const history::History& history) {
    Status status;
    status.standing = history.draws.empty() ? Standing::Empty : Standing::Kept;
    status.history = history;
    if (!history.draws.empty()) status.sentence = LoadedSentence(history.draws.size());
    return status;
}

Refused TooMany(std::size_t draws) {
    return Refused{"没有保存：合并后有 " + Count(draws) + "，最多保存 " + Count(history::kMaxDraws) +
                   "；保存的历史没有改变。"};
}

// The history without the draws of the periods in `conflicts`: merged with the
// incoming draws, theirs take those periods.
history::History Without(const history::History& kept, const std::vector<history::Conflict>& conflicts) {
    // One pass works because the kept draws and the conflicts are both in period order: kept
    // periods 1, 2, 3, 4 with conflicts 2 and 4 leave 1 and 3.
    history::History rest;
    rest.draws.reserve(kept.draws.size());
    std::size_t next = 0;  // both in period order
    for (const history::Draw& draw : kept.draws) {
        if (next < conflicts.size() && draw.period == conflicts[next].period) {
            ++next;
            continue;
        }
        rest.draws.push_back(draw);
    }
    return rest;
}

}  // namespace

Status KeptHistory::Look() {
    Files files(files_);
    return files.Read().status;
}

Outcome KeptHistory::Keep(const history::History& incoming, std::optional<std::uint32_t> consent) {
    Files files(files_);
    const Present present = files.Read();
    if (auto refused = Untouchable(present)) return *refused;
    // An empty box writes nothing and keeps the present status.
    if (incoming.draws.empty()) return Done{"框里没有开奖，保存的历史没有改变。", present.status, false};

    const history::History& kept = present.status.history;
    history::Merged merged = history::Merge(kept, incoming);
    std::size_t replaced = 0;
    std::string sentence;
    if (merged.outcome == history::MergeOutcome::Conflicts) {
        const history::Conflict& first = merged.conflicts.front();
        Question question;
        question.about = Question::About::Conflicts;
        question.conflicts = merged.conflicts;
        // The question names only the first conflict; with three conflicts it adds "另有 2 个期号也不同".
        question.text = "期号 " + first.period + " 已经保存为 " + DigitsText(first.kept) + "，框里第 " +
                        std::to_string(first.line) + " 行是 " + DigitsText(first.incoming) + "。";
        if (merged.conflicts.size() > 1) {
            question.text += "另有 " + std::to_string(merged.conflicts.size() - 1) + " 个期号也不同。";
        }
        question.text += "要用框里的开奖号替换保存的吗？选“取消”则什么都不改。";
        question.yes = "替换";
        if (auto asked = Unless(consent, present, std::move(question))) return *asked;
        replaced = merged.conflicts.size();
        // Merging again without the conflicting kept draws lets the incoming draws take those
        // periods.
        merged = history::Merge(Without(kept, merged.conflicts), incoming);
        // Merged again without them, the replaced periods count as added: they are not new.
        merged.added -= std::min(merged.added, replaced);
    }
    switch (merged.outcome) {
        // Reports kept plus incoming, not the size of a merged result.
        case history::MergeOutcome::TooManyDraws: return TooMany(kept.draws.size() + incoming.draws.size());
        // Reached when the second merge still finds conflicts.
        case history::MergeOutcome::Conflicts: return Refused{"没有保存：开奖号不一致。保存的历史没有改变。"};
        case history::MergeOutcome::Unkeyed: {
            Question question;
            question.about = Question::About::Replacement;
            question.text = "框里的开奖" + std::string(AllHavePeriods(incoming) ? "" : "没有期号，") + "无法和保存的 " +
                            Count(kept.draws.size()) + "按期号合并。要用框里的 " + Count(incoming.draws.size()) +
                            "替换保存的 " + Count(kept.draws.size()) + "吗？";
            if (incoming.draws.size() < kept.draws.size()) question.text += "替换后开奖会变少。";
            question.text += "原来的历史会作为上一版保留，可以用“恢复上一版”找回。";
            question.yes = "替换";
            if (auto asked = Unless(consent, present, std::move(question))) return *asked;
            // The whole box replaces the kept history; Write keeps the old version as the previous
            // one.
            merged.history = incoming;
            sentence = "已用框里的 " + Count(incoming.draws.size()) + "替换保存的 " + Count(kept.draws.size()) +
                       "；原来的历史是上一版。";
            break;
        }
        case history::MergeOutcome::Merged:
            // Nothing new and nothing replaced: no write, so the previous version is not
            // overwritten.
            if (merged.added == 0 && replaced == 0) {
                return Done{"框里的 " + Count(incoming.draws.size()) + "都已经保存过，保存的历史没有改变。",
                            present.status, false};
            }
            if (kept.draws.empty()) {
                sentence = "已保存 " + Count(merged.history.draws.size()) + "开奖，下次启动时自动读入。";
            } else {
                sentence = "已保存：新增 " + Count(merged.added);
                if (merged.already > 0) sentence += "，" + Count(merged.already) + "已经保存过";
                if (replaced > 0) sentence += "，替换 " + Count(replaced);
                sentence += "；现在共 " + Count(merged.history.draws.size()) + "。";
            }
            break;
    }
    const auto text = history::TextToSave(merged.history);
    // If the merged history cannot be put into text, nothing is written.
    if (const auto* fault = std::get_if<history::Fault>(&text)) {
        return Refused{"没有保存：" + FaultReason(*fault) + "保存的历史没有改变。"};
    }
    files.Write(present, std::get<std::string>(text));
    return Done{std::move(sentence), After(merged.history), true, merged.added};
}

Outcome KeptHistory::Restore(std::optional<std::uint32_t> consent) {
    Files files(files_);
    const Present present = files.Read();
    if (auto refused = Untouchable(present)) return *refused;
    // Read directly from files_, still under the lock that `files` holds.
    const std::optional<std::string> previous_bytes = files_.Read(kPreviousFile);
    if (!previous_bytes) return Refused{"没有上一版可以恢复。"};
    auto loaded = history::LoadSaved(*previous_bytes);
    if (const auto* fault = std::get_if<history::Fault>(&loaded)) {
        return Refused{"上一版读不出：" + FaultReason(*fault) + "保存的历史没有改变。"};
    }
    const history::History& previous = std::get<history::History>(loaded);
    const std::size_t now = present.status.history.draws.size();
    // The user is asked only when restoring would lose draws; otherwise the restore goes ahead
    // without a question.
    if (previous.draws.size() < now) {
        std::string text = "上一版只有 " + Count(previous.draws.size()) + "，现在保存的有 " + Count(now) +
                           "。要恢复上一版吗？现在的历史会成为上一版，可以再换回来。";
        if (auto question = Unless(consent, present, Asking(Question::About::Fewer, std::move(text), "恢复"))) {
            return *question;
        }
    }
    files.Restore(*previous_bytes);
    std::string sentence = "已恢复上一版：共 " + Count(previous.draws.size()) + "。";
    // With nothing kept before, there is no previous version to mention.
    if (now > 0) sentence += "原来的 " + Count(now) + "成为上一版，再按“恢复上一版”可以换回来。";
    return Done{std::move(sentence), After(previous), true};
}

Outcome KeptHistory::Forget(std::optional<std::uint32_t> consent) {
    Files files(files_);
    const Present present = files.Read();
    if (auto refused = Untouchable(present)) return *refused;
    if (present.status.standing == Standing::Empty) {
        // An unreadable previous version gives nullopt here while HasPrevious is still true, so
        // the question then omits the count.
        const std::optional<history::History> previous = files.ReadPrevious();
        if (!files.HasPrevious()) return Done{"没有保存的历史。", present.status, false};
        std::string text = "已经没有保存的历史。要把上一版" +
                           (previous ? "（" + Count(previous->draws.size()) + "）" : std::string()) +
                           "也删除吗？删除后无法找回。";
        if (auto question = Unless(consent, present, Asking(Question::About::Forget, std::move(text), "删除"))) {
            return *question;
        }
        files.RemovePrevious();
        return Done{"已删除上一版，保存的历史都已删除。", present.status, true};
    }
    const std::size_t now = present.status.history.draws.size();
    std::string text = "要删除保存的 " + Count(now) +
                       "历史吗？下次启动时不再读入；删除前的历史会作为上一版保留，可以用“恢复上一版”找回。";
    if (auto question = Unless(consent, present, Asking(Question::About::Forget, std::move(text), "删除"))) {
        return *question;
    }
    // Files::Forget keeps the present bytes as the previous version, and a default Status is what
    // remains.
    files.Forget(present);
    return Done{"已删除保存的 " + Count(now) + "历史，下次启动时不再读入；可以用“恢复上一版”找回。", Status{}, true};
}

std::optional<std::string> KeptHistory::ExportText() {
    const Status status = Look();
    // Only a readable, non-empty kept history exports; every other standing gives nullopt.
    if (status.standing != Standing::Kept) return std::nullopt;
    return history::Normalised(status.history);
}

std::vector<std::string> KeptHistory::SetAsideFiles() {
    Files files(files_);
    return files.SetAsideNames();
}

std::optional<std::string> KeptHistory::ReadSetAside(std::string_view name) {
    // Names outside the set-aside pattern are refused, so only set-aside files can be read through
    // here.
    if (DamagedNumber(name) == 0) return std::nullopt;
    return files_.Read(name);
}

}  // namespace kept

// Speed and heap traffic of the commands: one cut-group run, one pair-only run and
// all 1000 single-digit draws, through the handlers and the in-memory window; the
// bet list of one line; a plan of conditions worked out and judged draw by draw;
// and the import and back-test of a history.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <variant>

#include "adapters/memory/memory_ui.h"
#include "engine/backtest.h"
#include "engine/bets.h"
#include "engine/history.h"
#include "engine/plan.h"
#include "window/canvas.h"
#include "window/charts.h"
#include "window/form_dz.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

// Counts every heap allocation of the process, so each benchmark can report its
// allocations per run.
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

struct Window {
    Window() : form(ui, state, LinkedMoreWindows) { ui.Connect(form); }
    WindowsDB::State state;
    MemoryUi ui;
    Form_Dz form;
};

// Runs `body` per iteration and reports the heap allocations each made.
template <typename Body>
void Measure(benchmark::State& bench, Body body) {
    const long before = g_allocations.load();
    for (auto _ : bench) body();
    bench.counters["allocs/run"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                      static_cast<double>(bench.iterations()));
}

void CutGroupRun(benchmark::State& bench) {
    Window window;
    window.ui.Type("123");
    Measure(bench, [&] {
        window.form.Dispatch(Control::Command5, Event::Click);
        benchmark::DoNotOptimize(window.state.DigitPool.data());
    });
}
BENCHMARK(CutGroupRun);

void PairOnlyRun(benchmark::State& bench) {
    Window window;
    window.ui.Type("123");
    Measure(bench, [&] {
        window.form.Dispatch(Control::Command3, Event::Click);
        benchmark::DoNotOptimize(window.state.DigitPool.data());
    });
}
BENCHMARK(PairOnlyRun);

// All thousand draws as a user enters them: three keys, the button, "清空".
void AllThousandDraws(benchmark::State& bench) {
    Window window;
    Measure(bench, [&] {
        for (char a = '0'; a <= '9'; ++a) {
            for (char b = '0'; b <= '9'; ++b) {
                for (char c = '0'; c <= '9'; ++c) {
                    const char draw[] = {a, b, c, '\0'};
                    window.ui.Type(draw);
                    window.ui.PressFocused();
                    window.ui.Click(Control::Command1);
                }
            }
        }
        benchmark::DoNotOptimize(window.state.DigitPool.data());
    });
}
BENCHMARK(AllThousandDraws)->Unit(benchmark::kMicrosecond);

// n digits in Text1 and a press of "段  组": the conversion reads every digit and
// the report quotes a short excerpt, so the cost grows linearly with n.
void HugePaste(benchmark::State& bench) {
    Window window;
    window.ui.SetText(Control::Text2, "2");
    window.ui.SetText(Control::Text3, "3");
    const std::string paste(static_cast<std::size_t>(bench.range(0)), '9');
    for (auto _ : bench) {
        window.ui.SetText(Control::Text1, "");
        window.ui.SetText(Control::Text1, paste);
        window.form.Dispatch(Control::Command5, Event::Click);
    }
    bench.SetComplexityN(bench.range(0));
}
BENCHMARK(HugePaste)->RangeMultiplier(8)->Range(1 << 8, 1 << 20)->Complexity(benchmark::oN);

// The bet list of one line as the bet window and the command line make it: the line
// read into its three groups, the 直选, 组三 and 组六 lists and the counts.
void BetLists(benchmark::State& bench) {
    Measure(bench, [&] {
        const auto parsed = Bets::ParseLine("36-874-01259");
        const auto& split = std::get<Bets::Split>(parsed);
        const Bets::BetLists lists = Bets::ListBets(split);
        benchmark::DoNotOptimize(lists.straight.data());
        benchmark::DoNotOptimize(Bets::TouchingCount(split));
        benchmark::DoNotOptimize(Bets::KeepChance(split));
    });
}
BENCHMARK(BetLists);

// The same from three draw digits typed in one box: the draw read, its line worked
// out as "段  组" works it out, then the lists and counts.
void BetListsOfADraw(benchmark::State& bench) {
    Measure(bench, [&] {
        const auto read = Bets::Read("1 2 3");
        const auto& split = std::get<Bets::Reading>(read).split;
        const Bets::BetLists lists = Bets::ListBets(split);
        benchmark::DoNotOptimize(lists.straight.data());
        benchmark::DoNotOptimize(Bets::TouchingCount(split));
    });
}
BENCHMARK(BetListsOfADraw);

// A plan of 12 conditions, one of each kind and two cut lines, with a tolerance, as
// the bet window works it out on each change of its box: read, sifted, its lists,
// counts and chances and each condition's two figures.
void PlanOfTwelveConditions(benchmark::State& bench) {
    const std::string text =
        "断组 36-874-01259\n019-456-2378\n和值 8-20\n和尾 0-7\n跨度 2-8\n奇偶 1:2,2:1\n大小 1:2,2:1\n"
        "012路 1:1:1,2:1:0,1:2:0,0:1:2,0:2:1,1:0:2,2:0:1\n杀 4\n百位 0-8\n十位 1-9\n形态 组三,组六\n容错 2\n";
    Measure(bench, [&] {
        const auto read = plan::Read(text);
        const auto sifted = plan::Sift(std::get<plan::Plan>(read), nullptr);
        const plan::Figures figures = plan::Tally(std::get<plan::Sieve>(sifted));
        benchmark::DoNotOptimize(figures.lists.straight.data());
        benchmark::DoNotOptimize(figures.conditions.data());
    });
}
BENCHMARK(PlanOfTwelveConditions)->Unit(benchmark::kMicrosecond);

// What the back-test asks of a plan of 5 conditions, one of them the cut of the last
// draw, over 10,000 draws: for each draw the plan sifted with that draw's cut, the
// count it keeps, and whether the next draw is kept and which conditions it breaks.
// The cuts of the 1000 draws are worked out beforehand, as the back-test keeps them.
void PlanOverTenThousandDraws(benchmark::State& bench) {
    const auto read = plan::Read("断组 上期\n和值 5-22\n跨度 1-8\n杀 7\n形态 组三组六\n容错 1\n");
    const plan::Plan& plan = std::get<plan::Plan>(read);
    std::vector<Bets::Reading> cuts;
    for (int number = 0; number < plan::kNumbers; ++number) {
        const std::string draw = std::to_string(plan::kNumbers + number).substr(1);
        cuts.push_back(std::get<Bets::Reading>(Bets::Read(draw)));
    }
    std::mt19937 generator(2024);
    std::vector<int> draws(10001);
    for (int& draw : draws) draw = static_cast<int>(generator() % plan::kNumbers);
    Measure(bench, [&] {
        int kept = 0;
        int broken = 0;
        long chances = 0;
        for (std::size_t row = 0; row + 1 < draws.size(); ++row) {
            const auto sifted = plan::Sift(plan, &cuts[static_cast<std::size_t>(draws[row])]);
            const auto& sieve = std::get<plan::Sieve>(sifted);
            const plan::Verdict verdict = plan::Judge(sieve, draws[row + 1]);
            kept += verdict.kept ? 1 : 0;
            broken += static_cast<int>(verdict.broken.size());
            chances += sieve.kept.Count();
        }
        benchmark::DoNotOptimize(kept);
        benchmark::DoNotOptimize(broken);
        benchmark::DoNotOptimize(chances);
    });
}
BENCHMARK(PlanOverTenThousandDraws)->Unit(benchmark::kMillisecond);
// `draws` daily draws as a results page lists them, newest first: period, tab, the
// three digits with blanks between, the date column after them.
std::string HistoryText(std::int64_t draws) {
    std::mt19937 generator(2024);
    std::string text;
    for (std::int64_t i = draws; i > 0; --i) {
        text += std::to_string(2000000 + i) + "\t";
        for (int d = 0; d < 3; ++d) text += std::to_string(generator() % 10) + " ";
        text += "2024-01-01\r\n";
    }
    return text;
}

history::History Imported(const std::string& text) {
    return std::get<history::History>(history::Import(text, history::Order::NewestFirst));
}

// What the view does with a pasted history: read it, then back-test it.
void ImportAndBacktest(benchmark::State& bench) {
    const std::string text = HistoryText(bench.range(0));
    Measure(bench, [&] {
        const backtest::Result result = backtest::Run(Imported(text));
        benchmark::DoNotOptimize(result.rows.data());
    });
    bench.SetComplexityN(bench.range(0));
}
BENCHMARK(ImportAndBacktest)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void ImportOnly(benchmark::State& bench) {
    const std::string text = HistoryText(bench.range(0));
    Measure(bench, [&] { benchmark::DoNotOptimize(Imported(text).draws.data()); });
}
BENCHMARK(ImportOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

void BacktestOnly(benchmark::State& bench) {
    const history::History history = Imported(HistoryText(bench.range(0)));
    Measure(bench, [&] { benchmark::DoNotOptimize(backtest::Run(history).rows.data()); });
}
BENCHMARK(BacktestOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

// 64 KiB that read slowly, if anything does: one run of digits, single digits apart
// without end, lines that are no draw, blank lines, a UTF-16 text.
void ImportOf64KiB(benchmark::State& bench) {
    const std::size_t size = 65536;
    std::string text;
    switch (bench.range(0)) {
        case 0: text.assign(size, '7'); break;
        case 1:
            while (text.size() < size) text += "1 ";
            break;
        case 2:
            while (text.size() < size) text += "x\n";
            break;
        case 3: text.assign(size, '\n'); break;
        default:
            text = "\xFF\xFE";
            while (text.size() < size)
                text += std::string(
                    "1\0 \0"
                    "2\0 \0"
                    "3\0\n\0",
                    12);
            break;
    }
    Measure(bench, [&] { benchmark::DoNotOptimize(history::Import(text).index()); });
}
BENCHMARK(ImportOf64KiB)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The exact distribution of the kept count for the rows of a back-test of random
// draws, with the range and tails the summary gives from it.
void ExactDistribution(benchmark::State& bench) {
    const backtest::Result result = backtest::Run(Imported(HistoryText(bench.range(0) + 1)));
    Measure(bench, [&] { benchmark::DoNotOptimize(backtest::KeptDistribution(result.rows).data()); });
}
BENCHMARK(ExactDistribution)->Arg(10000)->Arg(99999)->Unit(benchmark::kMillisecond);

void AgainstChance(benchmark::State& bench) {
    const backtest::Result result = backtest::Run(Imported(HistoryText(bench.range(0) + 1)));
    Measure(bench, [&] { benchmark::DoNotOptimize(backtest::AgainstChance(result.rows, result.summary.kept).p_low); });
}
BENCHMARK(AgainstChance)->Arg(10000)->Unit(benchmark::kMillisecond);

// A pasted JSON text of results, one object a draw, as a web service gives it.
void ImportJson(benchmark::State& bench) {
    std::string text = "{\"result\": [";
    for (std::int64_t i = bench.range(0); i > 0; --i) {
        text += "{\"code\": \"" + std::to_string(2000000 + i) + "\", \"red\": \"3,7,7\", \"date\": \"2024-01-01\"},\n";
    }
    text.back() = ' ';
    text[text.size() - 2] = ' ';
    text += "]}";
    Measure(bench, [&] { benchmark::DoNotOptimize(Imported(text).draws.data()); });
}
BENCHMARK(ImportJson)->Arg(10000)->Unit(benchmark::kMillisecond);

// The store's merge: 10,000 draws, half of them new, into a kept history of 100,000.
void MergeIntoKept(benchmark::State& bench) {
    const history::History kept = Imported(HistoryText(100000));
    history::History incoming;
    for (int n = 0; n < 10000; ++n) {
        const history::Draw& draw = kept.draws[kept.draws.size() - 5000 + static_cast<std::size_t>(n % 5000)];
        incoming.draws.push_back(n < 5000 ? draw : history::Draw{std::to_string(3000000 + n), {1, 2, 3}, n + 1});
    }
    Measure(bench, [&] { benchmark::DoNotOptimize(history::Merge(kept, incoming).history.draws.data()); });
}
BENCHMARK(MergeIntoKept)->Unit(benchmark::kMillisecond);

// A canvas that only counts its calls: the charts' own work, without a toolkit's.
class CountingCanvas : public canvas::Canvas {
  public:
    void FillRect(canvas::Rect, canvas::Ink) override { ++calls; }
    void StrokeRect(canvas::Rect, canvas::Ink, double) override { ++calls; }
    void Line(canvas::Point, canvas::Point, canvas::Ink, double) override { ++calls; }
    void Polyline(std::span<const canvas::Point> points, canvas::Ink, double) override { calls += points.size(); }
    void Polygon(std::span<const canvas::Point> points, canvas::Ink) override { calls += points.size(); }
    void FillCircle(canvas::Point, double, canvas::Ink) override { ++calls; }
    void StrokeCircle(canvas::Point, double, canvas::Ink, double) override { ++calls; }
    void Text(canvas::Point, std::string_view text, double, canvas::Align, canvas::Baseline, canvas::Ink) override {
        calls += text.size();
    }
    void Clip(canvas::Rect) override { ++calls; }
    void Unclip() override { ++calls; }
    void BeginMark(std::string_view) override { ++calls; }
    void EndMark() override { ++calls; }
    std::size_t calls = 0;
};

// The back-test window's charts of a history of 10,000 draws (9,999 rows) drawn for
// the size they have in the window at 1x (the record and rate 624 x 224 pixels, the
// trend 624 x 232): what is in view, the newest rows that fit.
void ChartsOfTenThousandDraws(benchmark::State& bench) {
    const history::History history = Imported(HistoryText(10000));
    const backtest::Result result = backtest::Run(history);
    const charts::Size record{624, 224};
    const charts::Size trend{624, 232};
    Measure(bench, [&] {
        CountingCanvas canvas;
        charts::DrawBacktest(canvas, result, charts::Newest(result.rows.size(), record.width), record);
        charts::DrawTrend(canvas, history, charts::Newest(history.draws.size(), trend.width), trend);
        benchmark::DoNotOptimize(canvas.calls);
    });
}
BENCHMARK(ChartsOfTenThousandDraws)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Speed and heap traffic of the commands: one cut-group run, one pair-only run and
// all 1000 single-digit draws, through the handlers and the in-memory window.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "adapters/memory/memory_ui.h"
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
    Window() : form(ui, state) { ui.Connect(form); }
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

}  // namespace

BENCHMARK_MAIN();

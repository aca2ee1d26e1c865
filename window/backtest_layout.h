// The back-test window Form_Backtest ("回测") as data: the history the user pastes,
// types or opens, the buttons that read and keep it, the lines it could not read,
// the summary and the table of rows, newest first.
#pragma once

#include <array>
#include <cstddef>

#include "engine/history.h"
#include "window/backtest_words.h"
#include "window/charts.h"
#include "window/layout.h"
#include "window/plan_words.h"

// The histories the window opens, takes by a drop and exports: text or CSV files of
// at most the 16 MiB a history may hold.
inline constexpr FileKind kHistoryFiles = {"打开历史开奖", "导出历史", "文本或 CSV 文件",     "*.txt *.csv",
                                           "所有文件",     "txt",      history::kMaxTextBytes};

enum class BacktestControl {
    LabelHistory,
    HistoryBox,
    LabelPlan,
    PlanBox,
    UseBetsPlanButton,
    OpenFileButton,
    OrderButton,
    RunButton,
    RestoreButton,
    ExportButton,
    ExportAsideButton,
    ForgetButton,
    LabelSkipped,
    SkippedList,
    StoreNote,
    SummaryNote,
    LabelRows,
    RowsTable,
    CopyButton,
    SaveChartButton,
    RecordChart,
    TrendChart,
    ChartNote,
    LabelIndependent,
    TrendTable,
};

template <>
inline constexpr bool kIsControlEnum<BacktestControl> = true;

// The charts' pictures, saved as SVG.
inline constexpr FileKind kChartFiles = {"", "保存图片", "SVG 图片", "*.svg", "所有文件", "svg", 0};

// In creation order; places in twips (15 to a pixel at 96 dpi). The table's caption
// names its columns, as the copied text does. The summary and the store note are live: a screen reader
// speaks the new summary, or why nothing changed, and what became of the kept
// history.
// clang-format off
inline constexpr std::array<ControlLayout, 25> kFormBacktestControls = {{
    {BacktestControl::LabelHistory, ControlKind::Label, "LabelHistory", "历史开奖（每行一期）：", 120, 120, 3000, 180, 0,
        Event::None, {"", "", BacktestControl::HistoryBox}},
    {BacktestControl::HistoryBox, ControlKind::TextArea, "HistoryBox", "", 120, 360, 4200, 1920, 1, Event::Drop,
        {"历史开奖", "每行一期：期号和三个开奖号（如 2024001 1 2 3），或只有三个开奖号；"
                     "可以从表格粘贴，或把文件拖到这里"},
        Keyboard::Text, &kHistoryFiles},
    {BacktestControl::LabelPlan, ControlKind::Label, "LabelPlan", "回测的条件（每行一个）：", 120, 2400, 3000, 180, 0,
        Event::None, {"", "", BacktestControl::PlanBox}},
    {BacktestControl::PlanBox, ControlKind::TextArea, "PlanBox", kLastDrawCondition, 120, 2640, 2520, 720, 2, Event::None,
        {"回测的条件", "每一期用这些条件，“断组 上期”是这一期开奖的断组；下一期开奖落在条件保留的号码里就算成立"}},
    {BacktestControl::UseBetsPlanButton, ControlKind::Button, "UseBetsPlanButton", "用投注窗口的条件", 2760, 2640,
        1560, 360, 3, Event::Click, {"", "把断组投注窗口里的条件拿来回测，第一行的断组换成“断组 上期”"}},
    {BacktestControl::OpenFileButton, ControlKind::Button, "OpenFileButton", "打开文件…", 4440, 360, 1560, 360, 4,
        Event::Click, {"", "打开文本或 CSV 文件，读入历史开奖并回测"}},
    {BacktestControl::OrderButton, ControlKind::Button, "OrderButton", OrderCaption(history::Order::OldestFirst), 4440, 780, 1560, 360, 5,
        Event::Click, {"", "没有期号时开奖的先后：旧的在前或新的在前，按一下换一种；有期号时按期号排"}},
    {BacktestControl::RunButton, ControlKind::Button, "RunButton", "回测", 4440, 1200, 1560, 360, 6, Event::Click,
        {"", "回测框里的历史开奖，并把它按期号并入保存的历史"}},
    {BacktestControl::RestoreButton, ControlKind::Button, "RestoreButton", "恢复上一版", 4440, 1620, 1560, 360, 7,
        Event::Click, {"", "把保存的历史换回上一次改动以前的版本；再按一次换回来"}},
    {BacktestControl::ExportButton, ControlKind::Button, "ExportButton", "导出历史…", 4440, 2040, 1560, 360, 8,
        Event::Click, {"", "把保存的历史存成文本文件，旧的在前，每行一期"}},
    {BacktestControl::ExportAsideButton, ControlKind::Button, "ExportAsideButton", "导出另存的副本…", 4440, 2460, 1560,
        360, 9, Event::Click, {"", "把读不出而另存的历史文件原样存到别处"}},
    {BacktestControl::ForgetButton, ControlKind::Button, "ForgetButton", "忘记保存的历史", 4440, 2880, 1560, 360, 10,
        Event::Click, {"", "删除保存的历史，下次启动时不再读入；删除前的版本可以恢复；框里的文字不变"}},
    {BacktestControl::LabelSkipped, ControlKind::Label, "LabelSkipped", "无法识别的行：", 6120, 120, 2400, 180, 0,
        Event::None, {"", "", BacktestControl::SkippedList}},
    {BacktestControl::SkippedList, ControlKind::List, "SkippedList", "", 6120, 360, 3360, 3000, 11, Event::None,
        {"", "没有读成开奖的行，回测不含它们"}},
    {BacktestControl::StoreNote, ControlKind::Note, "StoreNote", "", 120, 3420, 9360, 480, 0, Event::None,
        {"保存情况", "", std::nullopt, true}},
    {BacktestControl::SummaryNote, ControlKind::Note, "SummaryNote", "粘贴、输入或打开历史开奖，然后按“回测”。", 120,
        3960, 9360, 1800, 0, Event::None, {"回测摘要", "", std::nullopt, true}},
    {BacktestControl::LabelRows, ControlKind::Label, "LabelRows", "回测结果（新的在前）：", 120, 6000, 3000, 180, 0,
        Event::None, {"", "", BacktestControl::RowsTable}},
    {BacktestControl::RowsTable, ControlKind::Table, "RowsTable", kPlanRowsHeader, 120, 6240, 9360, 2400, 12,
        Event::None, {"", "每行一期：这一期的断组，下一期开奖是否落在条件保留的号码里，以及不满足的条件"}},
    {BacktestControl::CopyButton, ControlKind::Button, "CopyButton", "复制结果", 120, 8760, 1560, 360, 13, Event::Click,
        {"", "把摘要和回测结果复制到剪贴板，以制表符分隔，可粘贴到电子表格"}},
    {BacktestControl::SaveChartButton, ControlKind::Button, "SaveChartButton", "保存图片…", 1800, 8760, 1560, 360, 14,
        Event::Click, {"", "把回测记录图和走势图的全部期数存成一个 SVG 图片文件"}},
    {BacktestControl::RecordChart, ControlKind::Chart, "RecordChart", "", 9720, 120, 9360, 3360, 15, Event::None,
        {"回测记录图", ""}},
    {BacktestControl::TrendChart, ControlKind::Chart, "TrendChart", "", 9720, 3600, 9360, 3480, 16, Event::None,
        {"走势图", ""}},
    {BacktestControl::ChartNote, ControlKind::Note, "ChartNote", "把焦点移到图上，用左右方向键逐期查看。", 9720, 7140,
        9360, 240, 0, Event::None, {"图中选中的一期", "", std::nullopt, true}},
    {BacktestControl::LabelIndependent, ControlKind::Label, "LabelIndependent", charts::kIndependent, 9720, 7440, 9360,
        180, 0, Event::None, {"", "", BacktestControl::TrendTable}},
    {BacktestControl::TrendTable, ControlKind::Table, "TrendTable", charts::kTrendHeader, 9720, 7680, 9360, 1440, 17,
        Event::None, {"遗漏统计", "每个位置每个数字的出现次数、期望次数、当前和最长遗漏，以及连续遗漏这么多期的机会"}},
}};
// clang-format on

static_assert(RowsInPlace(kFormBacktestControls), "a row of Form_Backtest's table is out of place");

inline constexpr std::size_t kFormBacktestFocusCount = FocusCount(kFormBacktestControls);

inline constexpr std::array<ControlId, kFormBacktestFocusCount> kFormBacktestFocusCycle =
    FocusCycleOf<kFormBacktestFocusCount>(kFormBacktestControls);

inline constexpr WindowLayout kFormBacktest = {"Form_Backtest",        "回测", 19200, 9240, kFormBacktestControls,
                                               kFormBacktestFocusCycle};

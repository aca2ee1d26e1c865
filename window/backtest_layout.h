// The back-test window Form_Backtest ("回测") as data: the history the user pastes,
// types or opens, the buttons that read and keep it, the lines it could not read,
// the summary and the table of rows, newest first.
#pragma once

#include <array>
#include <cstddef>

#include "window/backtest_words.h"
#include "window/layout.h"

enum class BacktestControl {
    LabelHistory,
    HistoryBox,
    OpenFileButton,
    OrderButton,
    RunButton,
    ForgetButton,
    LabelSkipped,
    SkippedList,
    StoreNote,
    SummaryNote,
    LabelRows,
    RowsTable,
    CopyButton,
};

template <>
inline constexpr bool kIsControlEnum<BacktestControl> = true;

// In creation order; places in twips (15 to a pixel at 96 dpi). The table's caption
// names its columns, as the copied text does. The summary and the store note are live: a screen reader
// speaks the new summary, or why nothing changed, and what became of the kept
// history.
// clang-format off
inline constexpr std::array<ControlLayout, 13> kFormBacktestControls = {{
    {BacktestControl::LabelHistory, ControlKind::Label, "LabelHistory", "历史开奖（每行一期）：", 120, 120, 3000, 180, 0,
        Event::None, {"", "", BacktestControl::HistoryBox}},
    {BacktestControl::HistoryBox, ControlKind::TextArea, "HistoryBox", "", 120, 360, 4200, 3000, 1, Event::None,
        {"历史开奖", "每行一期：期号和三个开奖号（如 2024001 1 2 3），或只有三个开奖号；可以从表格粘贴"}},
    {BacktestControl::OpenFileButton, ControlKind::Button, "OpenFileButton", "打开文件…", 4440, 360, 1560, 360, 2,
        Event::Click, {"", "打开文本或 CSV 文件，读入历史开奖并回测"}},
    {BacktestControl::OrderButton, ControlKind::Button, "OrderButton", "顺序：旧的在前", 4440, 840, 1560, 360, 3,
        Event::Click, {"", "没有期号时开奖的先后：旧的在前或新的在前，按一下换一种；有期号时按期号排"}},
    {BacktestControl::RunButton, ControlKind::Button, "RunButton", "回测", 4440, 1320, 1560, 360, 4, Event::Click,
        {"", "读入历史开奖，回测断组，并保存历史供下次使用"}},
    {BacktestControl::ForgetButton, ControlKind::Button, "ForgetButton", "忘记保存的历史", 4440, 1800, 1560, 360, 5,
        Event::Click, {"", "删除保存的历史，下次启动时不再读入；框里的文字不变"}},
    {BacktestControl::LabelSkipped, ControlKind::Label, "LabelSkipped", "无法识别的行：", 6120, 120, 2400, 180, 0,
        Event::None, {"", "", BacktestControl::SkippedList}},
    {BacktestControl::SkippedList, ControlKind::List, "SkippedList", "", 6120, 360, 3360, 3000, 6, Event::None,
        {"", "没有读成开奖的行，回测不含它们"}},
    {BacktestControl::StoreNote, ControlKind::Note, "StoreNote", "", 120, 3480, 9360, 270, 0, Event::None,
        {"保存情况", "", std::nullopt, true}},
    {BacktestControl::SummaryNote, ControlKind::Note, "SummaryNote", "粘贴、输入或打开历史开奖，然后按“回测”。", 120,
        3840, 9360, 1800, 0, Event::None, {"回测摘要", "", std::nullopt, true}},
    {BacktestControl::LabelRows, ControlKind::Label, "LabelRows", "回测结果（新的在前）：", 120, 5760, 3000, 180, 0,
        Event::None, {"", "", BacktestControl::RowsTable}},
    {BacktestControl::RowsTable, ControlKind::Table, "RowsTable", kRowsHeader, 120, 6000, 9360, 2400, 7, Event::None,
        {"", "每行一期：这一期的断组和下一期是否断组成立"}},
    {BacktestControl::CopyButton, ControlKind::Button, "CopyButton", "复制结果", 120, 8520, 1560, 360, 8, Event::Click,
        {"", "把摘要和回测结果复制到剪贴板，以制表符分隔，可粘贴到电子表格"}},
}};
// clang-format on

static_assert(RowsInPlace(kFormBacktestControls), "a row of Form_Backtest's table is out of place");

inline constexpr std::size_t kFormBacktestFocusCount = FocusCount(kFormBacktestControls);

inline constexpr std::array<ControlId, kFormBacktestFocusCount> kFormBacktestFocusCycle =
    FocusCycleOf<kFormBacktestFocusCount>(kFormBacktestControls);

inline constexpr WindowLayout kFormBacktest = {"Form_Backtest",        "回测", 9600, 9000, kFormBacktestControls,
                                               kFormBacktestFocusCycle};

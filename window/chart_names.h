// Inside the charts (charts.cpp, chart_words.cpp): the names that the marks drawn
// and the words read both give to the positions and the periods.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace charts::names {

inline constexpr std::array<std::string_view, 3> kPositions = {"百位", "十位", "个位"};

// The name of row `index` (0 the oldest) of `period`: the period, or "第 N 期"
// counted from the oldest as 1 when it is empty.
std::string PeriodName(const std::string& period, std::size_t index);

}  // namespace charts::names

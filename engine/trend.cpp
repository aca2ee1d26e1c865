// Counting each position's digits and their runs of misses.
#include "engine/trend.h"

#include <algorithm>

namespace trend {

// A hit resets current_miss and a miss increments it, so after the loop it counts the draws after
// the digit's last appearance in the list. For miss, hit, miss, miss, current_miss and
// longest_miss are both 2.
Figures FiguresOf(const history::History& history) {
    Figures figures{};
    for (const history::Draw& draw : history.draws) {
        for (std::size_t position = 0; position < 3; ++position) {
            for (std::size_t digit = 0; digit < 10; ++digit) {
                DigitFigures& cell = figures.at(position).at(digit);
                if (draw.digits.at(position) == digit) {
                    ++cell.drawn;
                    cell.current_miss = 0;
                } else {
                    cell.longest_miss = std::max(cell.longest_miss, ++cell.current_miss);
                }
            }
        }
    }
    return figures;
}

}  // namespace trend

// Histories made for the kept-file tests: many draws, different for each seed.
#pragma once

#include <cstdint>
#include <string>

#include "engine/history.h"

// A history of `draws` draws with periods, whose digits come from `seed`.
inline history::History MadeHistory(int draws, int seed) {
    history::History made;
    for (int i = 0; i < draws; ++i) {
        const int value = (i * 7919 + seed * 104729) % 1000;
        made.draws.push_back({std::to_string(2000000 + i),
                              {static_cast<std::uint8_t>(value / 100), static_cast<std::uint8_t>(value / 10 % 10),
                               static_cast<std::uint8_t>(value % 10)},
                              i + 1});
    }
    return made;
}

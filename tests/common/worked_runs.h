// Draws worked out by hand, for every test that presses "段  组" on a window: the
// sum and its tail, the pair, each draw digit's chain against the pool, and the
// line. Written once, checked through the in-memory window and the real ones.
#pragma once

#include <array>
#include <string>

struct WorkedRun {
    const char* name;
    std::array<std::string, 3> draw;
    int tail;
    std::string pair;
    std::string draw_group;
    std::string pool;
    std::string line;
    // The draw group when "无法段组！" opened, for a draw digit without a candidate;
    // empty when no box opens.
    std::string group_at_message;
};

inline const WorkedRun kWorkedRuns[] = {
    {"ascending draw", {"1", "2", "3"}, 6, "36", "874", "01259", "36-874-01259", ""},
    {"all zero", {"0", "0", "0"}, 0, "09", "145", "23678", "09-145-23678", ""},
    {"all five", {"5", "5", "5"}, 5, "45", "618", "02379", "45-618-02379", ""},
    {"all nine", {"9", "9", "9"}, 7, "27", "059", "13468", "27-059-13468", ""},
    {"negative sum", {"-1", "0", "0"}, 1, "18", "094", "23567", "18-094-23567", ""},
    {"two-digit candidate", {"12", "0", "0"}, 2, "27", "1394", "0568", "27-1394-0568", ""},
    // The three single-digit draws whose third digit finds no candidate: one box,
    // and the line shows the two digits placed.
    {"2, 2, 2: third digit without candidate", {"2", "2", "2"}, 6, "36", "72", "014589", "36-72-014589", "72"},
    {"2, 3, 2: third digit without candidate", {"2", "3", "2"}, 7, "27", "36", "014589", "27-36-014589", "36"},
    {"3, 2, 2: third digit without candidate", {"3", "2", "2"}, 7, "27", "63", "014589", "27-63-014589", "63"},
};

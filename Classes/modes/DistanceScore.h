#pragma once
// The distance score of the endless modes that count rows instead of taps: the rows the board
// has passed, in units of four rows (one screen), shown as "12M".

#include <cstdio>
#include <string>

namespace distance_score {

constexpr int kRowsPerUnit = 4;

inline int units(int rowsPassed) {
    return rowsPassed / kRowsPerUnit;
}

inline std::string text(int rowsPassed) {
    char out[32];
    snprintf(out, sizeof out, "%dM", units(rowsPassed));
    return out;
}

}  // namespace distance_score

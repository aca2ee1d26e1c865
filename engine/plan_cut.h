// Inside the plans (plan.cpp, plan_sieve.cpp): what sifting takes from the reading
// of 断组 conditions, so that the table of conditions stays in one file.
#pragma once

#include "engine/bets.h"
#include "engine/plan.h"

namespace plan::cut {

// The numbers a 断组 condition keeps whose line splits as `split`.
NumberSet KeptBy(const Bets::Split& split);

// Fault NoLastDraw naming the 断组 上期 on `line`.
Fault NoLastDraw(int line);

}  // namespace plan::cut

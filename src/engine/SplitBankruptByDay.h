#pragma once
// The single-stream simulation with the results of the one-thread order of draws, but walked
// side by side by all of the pool's threads. The path draws of path p start at a known place
// (the local seed advanced by p x Days), and the process-wide wipe-out stream changes a path only
// where one of its draws gives 0. So:
// (1) every path is walked, in chunks taken by the threads, as if nothing were wiped out, giving
//     its walked days;
// (2) in the same run, the places of the zero draws in the wipe-out stream are found by jumping;
// (3) meanwhile, in path order on the calling thread, each path's offset in the wipe-out stream
//     is the sum of the walked days before it, and only the paths whose range holds a zero are
//     walked again with the real draws; once the walks have ended, all threads walk the next
//     such paths at the offsets they have if the ones before keep their walked days, each
//     re-walk from the last state kept before its first zero (SplitBankruptByDayAhead.h). The
//     process-wide generator ends advanced by the total walked days.
#include <cstdint>

#include "engine/BatchData.h"
#include "model/Types.h"

namespace morv {

class RunControl;
struct EngineState;

// Whether the split pays: with wipe-out draws only when zeros are sparse enough that most paths
// hold none (with UPROBankr 0 or 1 every draw is a zero).
bool SplitBankruptByDayPays(const BatchData& b);

// Fills bankruptByDay (already sized and zero) for n paths drawn from seed, and advances
// engine.RandSeed; false when stopped by AppClosing (engine.RandSeed is then left as it was).
bool SplitBankruptByDay(const RunControl& run, EngineState& engine, const BatchData& b, uint32_t seed, int32_t n,
                        TArrayInt& bankruptByDay);

}  // namespace morv

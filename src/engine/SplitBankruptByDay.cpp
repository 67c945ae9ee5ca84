#include "engine/SplitBankruptByDay.h"

namespace morv {

bool SplitBankruptByDayPays(const Session&, const BatchData&, int32_t) { return false; }

bool SplitBankruptByDay(Session&, const BatchData&, uint32_t, int32_t, TArrayInt&) { return false; }

}  // namespace morv

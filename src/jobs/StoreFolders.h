#pragma once
// The folders a calculation will store into, checked before it starts: a store that must fail
// should not cost the user the minutes of the calculation before it.
#include <filesystem>
#include <optional>
#include <vector>

#include "jobs/CalculationCase.h"
#include "model/Installation.h"
#include "model/ProfileState.h"

namespace morv {

// Each folder the case writes into, or the nearest folder above it that exists now (a new user's
// folders are made at the end). None for the EV run, which stores nothing.
std::vector<std::filesystem::path> StoreFolders(const Installation& install, const ProfileState& profile,
                                                TCalculationCase c);

// The first of them that the installation's WritableProbe finds unwritable.
std::optional<std::filesystem::path> UnwritableStoreFolder(const Installation& install, const ProfileState& profile,
                                                           TCalculationCase c);

}  // namespace morv

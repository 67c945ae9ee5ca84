#pragma once
// The storing part of a new user's completion, shared by the windows and the command line.
#include "model/Installation.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"

namespace morv {

// profile.ini, the ratio archive of GroupRatios and TableDayRisk.txt with its archive copy, built
// as one new folder that is moved in whole (BuildNewProfile), or nothing at all while the program
// is ending during the new user's calculation. Throws FileError naming a file that could not be
// written, or the profile's folder when its name was taken meanwhile; nothing is left then.
void StoreNewUser(const Installation& install, const RunControl& run, ProfileState& profile);

}  // namespace morv

#pragma once
// The storing part of a new user's completion, shared by the windows and the command line.
namespace morv {

class Session;

// profile.ini, the ratio archive of GroupRatios and TableDayRisk.txt with its archive copy;
// each writer skips its work while the program is ending during the new user's calculation.
// Throws FileError naming a file that could not be written.
void StoreNewUser(Session& s);

}  // namespace morv

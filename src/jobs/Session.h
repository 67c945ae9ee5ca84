#pragma once
// All state of one run, in its parts, each declared in the layer that owns it. main creates
// exactly one; the calculation cases and the front ends' wiring hold it whole and hand each piece
// of code the parts it uses, so a signature tells what a function may touch. The window's own
// flags are the shell's. Tests build the parts they need, or a whole one on a temporary folder.
#include <filesystem>

#include "engine/EngineState.h"
#include "jobs/EvOutcome.h"
#include "market/MarketData.h"
#include "model/DataFolders.h"
#include "model/FrontEnd.h"
#include "model/Installation.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"

namespace morv {

class Session {
public:
    // home: the installation folder, holding the data and the user's files; workDir: the folder
    // the program was started from.
    Session(const std::filesystem::path& home, std::filesystem::path workDir, FrontEnd& ui);
    // The data and the user's files in folders of their own (an installed program).
    Session(const DataFolders& folders, std::filesystem::path workDir, FrontEnd& ui);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Installation Install;  // model: the data folders and the paths of the user's files
    RunControl Run;        // model: the front end, the clock, the closing and running flags
    MarketData Market;     // market: the history, the price series and the mortality tables
    ProfileState Profile;  // model: the open profile, its ratios and daily risk table, the list of profiles
    EngineState Engine;    // engine: the ratio table, the generator, the workers and their threads
    CaseResults Results;   // jobs: the last EV run, for its charts
};

}  // namespace morv

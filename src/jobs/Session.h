#pragma once
// All state of one run, in its parts. main creates exactly one; the calculation cases and the
// front ends' wiring hold it whole and hand each piece of code the parts it uses. Tests build
// the parts they need, or a whole one on a temporary installation folder.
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

    Installation Install;
    RunControl Run;
    MarketData Market;
    ProfileState Profile;
    EngineState Engine;
    CaseResults Results;
};

}  // namespace morv

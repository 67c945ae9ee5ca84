#pragma once
// Opening a profile, the same for the windows and the command line: the damage rules, then its
// table, profile.ini and newest ratio file, read whole into values that change nothing until the
// front end takes them.
#include <optional>
#include <string>

#include "model/Params.h"
#include "model/Refusal.h"
#include "model/Types.h"

namespace morv {

class FrontEnd;
class Installation;
class ProfileState;

struct OpenedProfile {
    std::string Name;
    TParameter Params;
    // nullopt when there is no TableDayRisk.txt, or when a damaged one was passed over.
    std::optional<TArrayReal> Table;
    // What the damaged table passed over said (its file and line).
    std::optional<std::string> TableRefused;
    // The newest ratio file's shares; nullopt when Archive Ratio holds none.
    std::optional<GroupArray> Ratios;
};

struct OpenRules {
    // A damaged table is only the last calculation's result: a front end that shows the profile
    // anyway, or a command that makes the table again, opens it without one.
    bool passOverDamagedTable = false;
};

// Opens the profile `name` of the installation. A damaged profile (ProfileDamage) is refused with
// DamagedProfileText as the refusal's Text and no File. A file of it that cannot be read is
// refused with the profile's folder as File and what its reader said (naming the file, and the
// line or key) as Text, for the front end to word. A missing table is shown through ui as its
// reader does, and a profile.ini naming another screen name is noted there.
Outcome<OpenedProfile> OpenProfile(FrontEnd& ui, const Installation& install, const std::string& name,
                                   OpenRules rules = {});

// The opened profile into the session's: its name and parameters, and the table and shares it
// read (those it did not read stay as they are); the shares read are the saved ones too.
void TakeOpenedProfile(ProfileState& profile, const OpenedProfile& opened);

}  // namespace morv

#pragma once
// The profile of record and status, opened as the other commands of a profile open it.
#include <string>

namespace morv {
class Session;
}

namespace morv::cli {

// The installation and the named profile into the session; throws RequestRefused as LoadInstallation does.
void OpenPlanProfile(Session& s, const std::string& name);

}  // namespace morv::cli

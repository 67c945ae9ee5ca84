#include "model/ProfileStore.h"

#include <cstdint>
#include <filesystem>
#include <limits>

#include "model/Dates.h"
#include "model/Ini.h"
#include "model/ScreenName.h"
#include "model/Session.h"

namespace morv {

namespace {

namespace fs = std::filesystem;

constexpr const char* ParameterSection = "Parameter";

// The program ends during a new user's first calculation: nothing may be stored then.
bool StoresAllowed(const Session& s) { return !(s.AppClosing.load() && s.NewUserPending); }

// Only a name that stays one folder below Profiles is ever used as a profile's path.
bool SafeProfile(const Session& s) { return !CheckScreenName(s.CurrentProfile); }

fs::path ProfileIni(const Session& s) { return s.ProfileDir() / "profile.ini"; }

// An integer key outside 32 bits reads as its default, like one that is not a number.
int32_t ReadInt32(const IniFile& ini, std::string_view key, int32_t def) {
    const int64_t v = ini.ReadInteger(ParameterSection, key, def);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return def;
    return static_cast<int32_t>(v);
}

int64_t ClampInt32(int64_t v) {
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return v;
}

// The screen name stored is always the folder's: the folder is the profile.
void WriteParameters(IniFile& ini, TParameter& p, const std::string& folder) {
    const char* sec = ParameterSection;
    p.ScreenName = folder;
    ini.Write(sec, "ScreenName", p.ScreenName);
    ini.Write(sec, "DateOfBirth", FormatDateDMY(p.DateOfBirth));
    ini.Write(sec, "StartDate", FormatDateDMY(p.StartDate));
    ini.WriteFloat(sec, "TargetRisk", p.TargetRisk * 100);
    ini.WriteFloat(sec, "TodayRisk", p.TodayRisk * 100);
    ini.WriteFloat(sec, "StocksCapital", p.StocksCapital);
    ini.WriteFloat(sec, "GoldCapital", p.GoldCapital);
    p.TotalBankroll = p.StocksCapital + p.GoldCapital;
    ini.WriteFloat(sec, "TotalBankroll", p.TotalBankroll);
    ini.WriteFloat(sec, "MonthlyExpences", p.MonthlyExpences);
    ini.WriteInteger(sec, "BusinessDaysLeft", p.BusinessDaysLeft);
    ini.WriteInteger(sec, "TodayDayLeft", p.TodayDayLeft);
    ini.WriteBool(sec, "AdvancedUser", p.AdvancedUser);
    ini.WriteInteger(sec, "NumSim", ClampInt32(p.NumSim));
    ini.WriteBool(sec, "IsBankruptcy", p.IsBankruptcy);
    ini.WriteInteger(sec, "UPROBankr", p.UPROBankr);
}

int ReadPlacementValue(const IniFile& ini, const std::string& section, std::string_view key, int current) {
    const int64_t v = ini.ReadInteger(section, key, current);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return current;
    return static_cast<int>(v);
}

}  // namespace

void ListProfiles(Session& s) {
    s.ProfileList.clear();
    std::error_code ec;
    fs::directory_iterator it(s.ProfilesDir(), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeEc;
        if (name.empty() || name.front() == '.' || !it->is_directory(typeEc)) continue;
        s.ProfileList.push_back(name);
    }
}

void LoadProfile(Session& s) {
    const IniFile ini = SafeProfile(s) ? IniFile::Load(ProfileIni(s)) : IniFile{};
    const char* sec = ParameterSection;
    TParameter& p = s.UserParams;
    // A copied or renamed folder still names its old screen name: the folder chosen is the profile,
    // or every later store would go to the other folder.
    p.ScreenName = s.CurrentProfile;
    if (const std::string named = ini.ReadString(sec, "ScreenName", p.ScreenName); named != p.ScreenName)
        s.Ui().AddLogLine("The screen name " + named + " in " + ProfileIni(s).string() +
                          " is not the name of its folder: the profile is " + p.ScreenName +
                          " and is stored under that name.");
    p.DateOfBirth = StrToDateDMY(ini.ReadString(sec, "DateOfBirth", ""));
    p.StartDate = StrToDateDMYDef(ini.ReadString(sec, "StartDate", ""), s.Today());
    p.TargetRisk = ini.ReadFloat(sec, "TargetRisk", 0) / 100;
    p.TodayRisk = ini.ReadFloat(sec, "TodayRisk", 0) / 100;
    p.StocksCapital = ini.ReadFloat(sec, "StocksCapital", 20000);
    p.GoldCapital = ini.ReadFloat(sec, "GoldCapital", 2000);
    p.TotalBankroll = p.StocksCapital + p.GoldCapital;
    p.MonthlyExpences = ini.ReadFloat(sec, "MonthlyExpences", 20);
    p.BusinessDaysLeft = ReadInt32(ini, "BusinessDaysLeft", 0);
    p.TodayDayLeft = ReadInt32(ini, "TodayDayLeft", 0);
    p.AdvancedUser = ini.ReadBool(sec, "AdvancedUser", false);
    p.NumSim = ReadInt32(ini, "NumSim", 25000);
    p.IsBankruptcy = ini.ReadBool(sec, "IsBankruptcy", true);
    p.UPROBankr = ReadInt32(ini, "UPROBankr", 50000);
}

std::optional<fs::path> ProfileStoreDir(const Session& s) {
    if (!SafeProfile(s) || (s.ProfileUnplaced && s.ProfileStaging.empty())) return std::nullopt;
    const fs::path dir = s.ProfileDir();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return std::nullopt;
    return dir;
}

void SaveProfile(Session& s) {
    if (!StoresAllowed(s)) return;
    const std::optional<fs::path> dir = ProfileStoreDir(s);
    if (!dir) return;
    const auto lock = LockProfile(s);
    const fs::path path = *dir / "profile.ini";
    IniFile ini = IniFile::Load(path);
    WriteParameters(ini, s.UserParams, s.CurrentProfile);
    ini.Save(path);
}

std::unique_ptr<FileLock> LockProfile(const Session& s) {
    // Named by the profile's own folder even while a new one is built in a staging folder, which
    // is renamed away. A first new user finds no folder of profiles yet, and its lock lies there.
    const fs::path folder = s.ProfilesDir() / s.CurrentProfile;
    std::error_code ec;
    fs::create_directories(s.ProfilesDir(), ec);
    return std::make_unique<FileLock>(LockFileOf(folder), folder);
}

WindowPlacement LoadWindowPlacement(const Session& s, const std::string& section, WindowPlacement current) {
    const IniFile ini = IniFile::Load(s.StartupIni());
    current.Left = ReadPlacementValue(ini, section, "Left", current.Left);
    current.Top = ReadPlacementValue(ini, section, "Top", current.Top);
    current.Width = ReadPlacementValue(ini, section, "Width", current.Width);
    current.Height = ReadPlacementValue(ini, section, "Height", current.Height);
    return current;
}

void SaveWindowPlacement(const Session& s, const std::string& section, const WindowPlacement& placement) {
    if (!StoresAllowed(s)) return;
    IniFile ini = IniFile::Load(s.StartupIni());
    ini.WriteInteger(section, "Left", placement.Left);
    ini.WriteInteger(section, "Top", placement.Top);
    ini.WriteInteger(section, "Width", placement.Width);
    ini.WriteInteger(section, "Height", placement.Height);
    ini.Save(s.StartupIni());
}

}  // namespace morv

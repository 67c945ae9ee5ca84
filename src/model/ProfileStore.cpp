#include "model/ProfileStore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "model/AtomicFile.h"
#include "model/Dates.h"
#include "model/Format.h"
#include "model/FrontEnd.h"
#include "model/Ini.h"
#include "model/Installation.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"
#include "model/ScreenName.h"
#include "model/TextFile.h"

namespace morv {

namespace {

namespace fs = std::filesystem;

constexpr const char* ParameterSection = "Parameter";

// Only a name that stays one folder below Profiles is ever used as a profile's path.
bool SafeProfileName(const std::string& name) { return !CheckScreenName(name); }
bool SafeProfile(const ProfileState& profile) { return SafeProfileName(profile.CurrentProfile); }

fs::path ProfileIni(const ProfileState& profile) { return profile.ProfileDir() / "profile.ini"; }

// The keys of profile.ini, each read strictly: the first key that is missing or whose value does
// not read as its kind is the refusal (later keys read as 0 then, and are never used).
class ProfileKeys {
public:
    ProfileKeys(IniFile ini, fs::path path) : ini_(std::move(ini)), path_(std::move(path)) {}

    std::string Text(std::string_view key) const {
        auto v = ini_.Read(ParameterSection, key);
        if (!v) Note("the key " + std::string(key) + " is missing");
        return v.value_or("");
    }
    double Date(std::string_view key) const {
        const std::string v = Text(key);
        if (auto d = TryStrToDateDMY(v)) return *d;
        return Refuse(key, ", not a date dd.mm.yyyy");
    }
    // A risk in percent.
    double Percent(std::string_view key) const {
        auto x = ParseReal(Text(key));
        if (!x || *x < 0 || *x > 100) return Refuse(key, ", not a percent from 0 to 100");
        return *x;
    }
    // Today's risk in percent, from the table of daily risk: not weighted by survival, so it may
    // pass 100.
    double RiskLeft(std::string_view key) const {
        auto x = ParseReal(Text(key));
        if (!x || !std::isfinite(*x) || *x < 0) return Refuse(key, ", not a percent of 0 or more");
        return *x;
    }
    double Amount(std::string_view key) const {
        auto x = ParseReal(Text(key));
        if (!x || std::fabs(*x) > MaxAmount)
            return Refuse(key, ", not an amount from -" + FormatGeneral(MaxAmount) + " to " + FormatGeneral(MaxAmount));
        return *x;
    }
    int32_t Int32(std::string_view key) const {
        auto x = ParseInt(Text(key));
        if (!x || *x < std::numeric_limits<int32_t>::min() || *x > std::numeric_limits<int32_t>::max())
            return static_cast<int32_t>(Refuse(key, ", not a whole number from -2147483648 to 2147483647"));
        return static_cast<int32_t>(*x);
    }
    // A day count the program can have written: within lowest..highest.
    int32_t DayCount(std::string_view key, int64_t lowest, int64_t highest) const {
        const int32_t x = Int32(key);
        if (x < lowest || x > highest)
            return static_cast<int32_t>(
                Refuse(key, ", not a day count from " + std::to_string(lowest) + " to " + std::to_string(highest)));
        return x;
    }
    // Any integer other than 0 is set.
    bool Flag(std::string_view key) const {
        auto x = ParseInt(Text(key));
        if (!x) return Refuse(key, ", not 0 or 1") != 0;
        return *x != 0;
    }
    // "the key K holds "<value>"<problem>"; 0 stands for the value.
    double Refuse(std::string_view key, const std::string& problem) const {
        Note("the key " + std::string(key) + " holds \"" + Text(key) + "\"" + problem);
        return 0;
    }
    // The first key refused, naming the file.
    std::optional<Refusal> Refused() const {
        if (!problem_) return std::nullopt;
        return Refusal{path_, 0, {}, *problem_};
    }

private:
    void Note(std::string problem) const {
        if (!problem_) problem_ = std::move(problem);
    }

    IniFile ini_;
    fs::path path_;
    mutable std::optional<std::string> problem_;
};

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

std::optional<std::string> ListProfiles(const Installation& install, ProfileState& profile) {
    profile.ProfileList.clear();
    std::error_code ec;
    fs::directory_iterator it(install.ProfilesDir(), ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeEc;
        if (name.empty() || name.front() == '.' || !it->is_directory(typeEc)) continue;
        profile.ProfileList.push_back(name);
    }
    // A first user finds no folder yet; one that is there but cannot be read hides its profiles.
    if (!ec || ec == std::errc::no_such_file_or_directory) return std::nullopt;
    return "Cannot read the folder " + install.ProfilesDir().string() + ": " + ec.message();
}

Checked LoadProfile(FrontEnd& ui, ProfileState& profile) {
    const fs::path path = ProfileIni(profile);
    std::string text, error;
    const ReadOutcome read = SafeProfile(profile) ? ReadTextFile(path, SmallTextBytes, text, error) : ReadOutcome::Missing;
    if (read == ReadOutcome::Missing) return RefusalOf("The file " + path.string() + " does not exist");
    if (read == ReadOutcome::Refused) return RefusalOf(error);
    // Read whole or not at all: a profile that lost a key or holds one that does not read is
    // never filled up with defaults (which the next store would write over the real values).
    const ProfileKeys keys{IniFile::FromText(text), path};
    TParameter p;
    // A copied or renamed folder still names its old screen name: the folder chosen is the profile,
    // or every later store would go to the other folder.
    const std::string named = keys.Text("ScreenName");
    p.ScreenName = profile.CurrentProfile;
    p.DateOfBirth = keys.Date("DateOfBirth");
    p.StartDate = keys.Date("StartDate");
    p.TargetRisk = keys.Percent("TargetRisk") / 100;
    p.TodayRisk = keys.RiskLeft("TodayRisk") / 100;
    p.StocksCapital = keys.Amount("StocksCapital");
    p.GoldCapital = keys.Amount("GoldCapital");
    p.TotalBankroll = p.StocksCapital + p.GoldCapital;
    p.MonthlyExpences = keys.Amount("MonthlyExpences");
    // Every reference date lies between the day the user was old enough to start and the 85th birthday.
    p.BusinessDaysLeft =
        keys.DayCount("BusinessDaysLeft", 0, BusinessDaysTo85th(p.DateOfBirth, p.DateOfBirth + YoungestNewUserDays));
    // The business days left less those the gold pays for, which negative gold makes more.
    p.TodayDayLeft = keys.DayCount("TodayDayLeft", int64_t{p.BusinessDaysLeft} - MaxDayCount,
                                   p.BusinessDaysLeft + (p.GoldCapital < 0 ? int64_t{MaxDayCount} : 0));
    p.AdvancedUser = keys.Flag("AdvancedUser");
    p.NumSim = keys.Int32("NumSim");
    p.IsBankruptcy = keys.Flag("IsBankruptcy");
    p.UPROBankr = keys.Int32("UPROBankr");
    if (auto problem = DerivedParamsProblem(p.MonthlyExpences, p.GoldCapital))
        keys.Refuse(problem->key, ": " + problem->message);
    if (auto refused = keys.Refused()) return *refused;
    profile.UserParams = p;
    if (named != p.ScreenName)
        ui.AddLogLine("The screen name " + named + " in " + path.string() + " is not the name of its folder: the profile is " +
                          p.ScreenName + " and is stored under that name.");
    return Done{};
}

std::optional<fs::path> ProfileStoreDir(const ProfileState& profile) {
    if (!SafeProfile(profile) || (profile.ProfileUnplaced && profile.ProfileStaging.empty())) return std::nullopt;
    const fs::path dir = profile.ProfileDir();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return std::nullopt;
    return dir;
}

void SaveProfile(const Installation& install, const RunControl& run, ProfileState& profile) {
    if (run.StoresHeld()) return;
    const std::optional<fs::path> dir = ProfileStoreDir(profile);
    if (!dir) return;
    const auto lock = LockProfile(install, profile);
    const fs::path path = *dir / "profile.ini";
    Outcome<IniFile> read = IniFile::Load(path);
    // Whatever stands there was not written by the program: it is never replaced.
    if (!read) throw FileError(path, read.Refused().Message());
    IniFile& ini = read.Value();
    const std::string before = ini.ToText();
    WriteParameters(ini, profile.UserParams, profile.CurrentProfile);
    // An unchanged profile is not written: a read-only or full profile folder must not fail a
    // run that changed nothing.
    const std::string after = ini.ToText();
    if (after == before) {
        // What a killed store left beside it goes even when nothing is written.
        RemoveStaleTemporaries(path);
        return;
    }
    if (profile.PendingStores)
        profile.PendingStores->Replace(path, after);
    else
        WriteFileAtomic(path, after);
}

std::unique_ptr<FileLock> LockProfile(const Installation& install, const ProfileState& profile) {
    // Named by the profile's own folder even while a new one is built in a staging folder, which
    // is renamed away.
    return LockProfileNamed(install, profile.CurrentProfile, LockWait);
}

std::unique_ptr<FileLock> LockProfileNamed(const Installation& install, const std::string& name,
                                           std::chrono::milliseconds wait) {
    // A first new user finds no folder of profiles yet, and its lock lies there.
    const fs::path folder = install.ProfilesDir() / name;
    std::error_code ec;
    fs::create_directories(install.ProfilesDir(), ec);
    return std::make_unique<FileLock>(LockFileOf(folder), folder, wait);
}

std::vector<fs::path> CommitProfileStores(const Installation& install, const ProfileState& profile, FileBatch& batch) {
    if (batch.Empty()) return {};
    const auto lock = LockProfile(install, profile);
    return batch.Commit();
}

namespace {

// ".." cannot begin a screen name, so this never is another profile's lock or folder.
fs::path HoldFileOf(const Installation& install, const std::string& name) {
    return install.ProfilesDir() / (".." + name + ".open");
}

constexpr std::size_t HoldNameExtra = 7;

}  // namespace

std::optional<std::string> ProfileHolder(const Installation& install, const std::string& name) {
    if (!SafeProfileName(name)) return std::nullopt;
    if (auto holder = LockHolderOf(HoldFileOf(install, name))) return holder;
    return LockHolderOf(LockFileOf(install.ProfilesDir() / name));
}

std::unique_ptr<SharedHold> HoldProfile(const Installation& install, const std::string& name) {
    if (!SafeProfileName(name)) return nullptr;
    return std::make_unique<SharedHold>(HoldFileOf(install, name));
}

std::string ProfileFilesStamp(const fs::path& profileDir) {
    std::string stamp;
    // Every store renames a new file into place, so its inode changes even within one tick of the clock.
    auto add = [&stamp](const fs::path& file) {
        struct stat st {};
        stamp += file.filename().string();
        if (::stat(file.c_str(), &st) != 0) {
            stamp += ":none;";
            return;
        }
        stamp += ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
                 std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + ";";
    };
    add(profileDir / "profile.ini");
    add(profileDir / "TableDayRisk.txt");
    std::vector<fs::path> archive;
    std::error_code ec;
    for (fs::directory_iterator it(profileDir / "Archive Ratio", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().front() != '.') archive.push_back(it->path());
    std::sort(archive.begin(), archive.end());
    for (const fs::path& file : archive) add(file);
    return stamp;
}

std::optional<std::string> ScreenNameLengthProblem(const Installation& install, const std::string& name) {
    fs::path folder = install.ProfilesDir();
    std::error_code ec;
    while (!fs::is_directory(folder, ec) && folder.has_relative_path()) folder = folder.parent_path();
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t most = (limit > 0 ? static_cast<std::size_t>(limit) : 255) - HoldNameExtra;
    if (name.size() <= most) return std::nullopt;
    return "The screen name is " + std::to_string(name.size()) + " bytes long; at most " + std::to_string(most) +
           " fit in the names of its files.";
}

namespace {

// startup.ini holds only where the windows were: one that cannot be read is taken as absent.
IniFile LoadStartupIni(const Installation& install) {
    Outcome<IniFile> read = IniFile::Load(install.StartupIni());
    return read ? std::move(read).Value() : IniFile{};
}

}  // namespace

WindowPlacement LoadWindowPlacement(const Installation& install, const std::string& section, WindowPlacement current) {
    const IniFile ini = LoadStartupIni(install);
    current.Left = ReadPlacementValue(ini, section, "Left", current.Left);
    current.Top = ReadPlacementValue(ini, section, "Top", current.Top);
    current.Width = ReadPlacementValue(ini, section, "Width", current.Width);
    current.Height = ReadPlacementValue(ini, section, "Height", current.Height);
    return current;
}

void SaveWindowPlacement(const Installation& install, const RunControl& run, const std::string& section,
                         const WindowPlacement& placement) {
    if (run.StoresHeld()) return;
    IniFile ini = LoadStartupIni(install);
    ini.WriteInteger(section, "Left", placement.Left);
    ini.WriteInteger(section, "Top", placement.Top);
    ini.WriteInteger(section, "Width", placement.Width);
    ini.WriteInteger(section, "Height", placement.Height);
    ini.Save(install.StartupIni());
}

}  // namespace morv

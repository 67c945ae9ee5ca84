#include "cli/SurvivalTables.h"

#include <string>

#include "model/AtomicFile.h"
#include "model/Format.h"

namespace morv::cli {

std::vector<double> SurvivalCurve(const MortalityRates& rates, int age) {
    std::vector<double> curve{1.0};
    double male = 1, female = 1;
    for (int a = age; a <= OldestAge; ++a) {
        male *= 1 - rates.male[a];
        female *= 1 - rates.female[a];
        curve.push_back((male + female) / 2);
    }
    return curve;
}

int WriteSurvivalTables(const std::filesystem::path& home, const MortalityRates& rates) {
    auto folder = home / "Prob_Death";
    std::filesystem::create_directories(folder);
    int files = 0;
    for (int age = FirstTableAge; age <= LastTableAge; ++age, ++files) {
        std::string text;
        for (double p : SurvivalCurve(rates, age)) text += FormatGeneral(p) + "\r\n";
        WriteFileAtomic(folder / (std::to_string(age) + ").txt"), text);
    }
    return files;
}

}  // namespace morv::cli

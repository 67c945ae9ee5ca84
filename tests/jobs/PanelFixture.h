#pragma once
// A profile's parameters and the texts of the panel and the wizard that read them, for the tests
// of the parameter panel and of the button flows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jobs/ParamPanel.h"
#include "model/Dates.h"
#include "model/Installation.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempDir.h"

namespace morv::test {

inline const double PanelToday = EncodeDate(2026, 12, 20);

class PanelTest : public ::testing::Test {
protected:
    PanelTest() {
        run.NowSource = [] { return PanelToday + 0.25; };
        TParameter& p = profile.UserParams;
        p.ScreenName = "Carol";
        p.DateOfBirth = EncodeDate(1966, 5, 1);
        p.StartDate = EncodeDate(2020, 1, 2);
        p.TodayRisk = 0.0321;
        p.TargetRisk = 0.05;
    }
    // The money and simulation fields both windows share.
    static void Figures(ParamTexts& t, const char* numSim) {
        t.Stocks = "6000";
        t.Gold = "0";
        t.MonthlyExpences = "20";
        t.NumSim = numSim;
        t.UPROBankr = "50000";
    }
    PanelTexts Panel() const {
        PanelTexts t;
        Figures(t, "25000");
        t.Advanced = true;
        t.Bankruptcy = false;
        t.PickerDate = PanelToday;
        return t;
    }
    NewUserTexts Wizard() const {
        NewUserTexts f;
        f.ScreenName = "Dave";
        f.TargetRisk = "5";
        Figures(f, "100000");
        f.DateOfBirth = PanelToday - 19724;
        return f;
    }
    std::vector<std::string> Messages() const { return ui.messages; }

    test::TempDir home;
    RecordingFrontEnd ui;
    Installation install{DataFolders{home.path(), home.path()}, home.path()};
    RunControl run{ui};
    ProfileState profile{install.ProfilesDir()};
};

}  // namespace morv::test

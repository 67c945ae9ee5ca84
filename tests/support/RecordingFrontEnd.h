#pragma once
// A front end for tests: records every call and answers questions from a queue.
#include <deque>
#include <string>
#include <vector>

#include "model/FrontEnd.h"

namespace morv::test {

class RecordingFrontEnd : public FrontEnd {
public:
    std::vector<std::string> log;        // AddLogLine and AppendToMemo, in order
    std::vector<std::string> mainLog;    // AddMainLogLine
    std::vector<std::string> status;     // SetStatusText, StartCalcStatus, FinishCalcStatus
    std::vector<std::string> messages;   // ShowMessage and ShowError
    std::vector<std::string> questions;  // AskYesNo texts
    std::vector<GroupArray> groupRatios;
    std::vector<bool> enableCalls;
    int completeNewUserCalls = 0;
    std::deque<bool> answers;            // answers to AskYesNo; No when empty

    void AddLogLine(const std::string& t) override { log.push_back(t); }
    void AppendToMemo(const std::string& t) override { log.push_back(t); }
    void AddMainLogLine(const std::string& t) override { mainLog.push_back(t); }
    void SetStatusText(const std::string& t) override { status.push_back(t); }
    void StartCalcStatus(const std::string& t) override {
        status.push_back(t);
        log.push_back(t);
    }
    void FinishCalcStatus(const std::string& t) override {
        status.push_back(t);
        log.push_back(t);
    }
    void ShowMessage(const std::string& t) override { messages.push_back(t); }
    void ShowError(const std::string& t) override { messages.push_back(t); }
    bool AskYesNo(const std::string& text, const std::string&) override {
        questions.push_back(text);
        if (answers.empty()) return false;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    void ShowGroupRatios(GroupArray r) override { groupRatios.push_back(r); }
    void EnableControls(bool e) override { enableCalls.push_back(e); }
    void CompleteNewUser() override { ++completeNewUserCalls; }
};

}  // namespace morv::test

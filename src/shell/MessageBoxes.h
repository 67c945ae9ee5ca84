#pragma once
// Every message box of the program goes through this interface, so that tests can answer the
// questions and read what was said.
#include <string>


namespace morv {

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // A plain message with an OK button.
    virtual void Message(const std::string& text) = 0;
    // An error with an OK button.
    virtual void Error(const std::string& text) = 0;
    // An error with a Yes button.
    virtual void ErrorYes(const std::string& text) = 0;
    // A plain question with the buttons Yes and No; true for Yes.
    virtual bool YesNo(const std::string& text, const std::string& caption) = 0;
    // A warning with the buttons "Quit Without Saving" and "Stay Open" (the default); true to quit.
    virtual bool QuitWithoutSaving(const std::string& text) = 0;
};

// Modal Qt message boxes over the currently active window.
class QtMessageBoxes : public MessageBoxes {
public:
    void Message(const std::string& text) override;
    void Error(const std::string& text) override;
    void ErrorYes(const std::string& text) override;
    bool YesNo(const std::string& text, const std::string& caption) override;
    bool QuitWithoutSaving(const std::string& text) override;
};

}  // namespace morv

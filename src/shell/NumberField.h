#pragma once
// A read-only number field that shows its number rounded to the decimals that fit its width, so
// that no digit is cut off at either end; the whole number is its tool tip.
#include <QLineEdit>
#include <QString>

namespace morv {

class NumberField : public QLineEdit {
public:
    NumberField(QWidget* parent, const char* name, const char* text, bool enabled);
    // The number as the program formats it; text() is what of it fits.
    void SetNumber(const QString& number);
    const QString& Number() const { return number_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int Room() const;
    void Fit();

    QString number_;
};

}  // namespace morv

/*
 * Asks for one number in a modal dialog and parses it in the caller's base, 16 for an address or
 * 10 for a count.
 */
#include "ui/number_dialog.h"

#include <QDialog>
#include <QLineEdit>
#include <QValidator>

#include "support/text.h"
#include "ui/widgets.h"

namespace mirvo {
namespace {

struct UpperCase : QValidator {
    // Accepts whatever is typed and uses the validator's right to rewrite it, so "ff80" becomes
    // "FF80".
    State validate(QString& typed, int&) const override {
        typed = typed.toUpper();
        return Acceptable;
    }
};

std::optional<i32> ask_number(QWidget* owner, const char* caption, const char* prompt, int base) {
    // Declared before the dialog so that it is destroyed after it: the line edit keeps only a
    // pointer to its validator.
    const UpperCase upper_case;
    QDialog dialog(owner);
    dialog.setWindowTitle(caption);
    auto* entry = new QLineEdit;
    entry->setMaxLength(255);
    entry->setValidator(&upper_case);
    QPushButton* ok = button("OK", [&] { dialog.accept(); });
    dialog.setLayout(column(
        {row({label(prompt), entry}), row({button("Cancel", [&] { dialog.reject(); }), Stretch{}, ok})}));
    dialog.setMinimumWidth(280);
    ok->setDefault(true);
    entry->setFocus();

    if (dialog.exec() != QDialog::Accepted) return {};
    // Parsing stops at the first character that is no digit in the base: "4E2 X" in base 16 gives
    // 0x4E2, which is 1250.
    return leading_number(entry->text().toStdString(), base);
}

}  // namespace

std::optional<i32> ask_address(QWidget* owner) {
    return ask_number(owner, "Set Memory Address", "Address ", 16);
}

std::optional<i32> ask_nop_count(QWidget* owner) {
    return ask_number(owner, "NOP to reach (decimal)", "Nb NOPS:", 10);
}

}  // namespace mirvo

/*
 * Builds both kinds of box in one function, which blocks until the user has answered.
 */
#include "desktop/message_boxes.h"

#include <QMessageBox>

namespace mirvo {
namespace {

int run_box(QWidget& window, const std::string& caption, const std::string& message, Icon icon,
            QMessageBox::StandardButtons buttons) {
    // Indexed by the value of Icon, so the order here must follow that enumeration.
    constexpr std::array icons{QMessageBox::NoIcon, QMessageBox::Warning, QMessageBox::Question};
    // A hidden window is no use as a parent, so the box then stands alone.
    QMessageBox box(icons[int(icon)], QString::fromStdString(caption), QString::fromStdString(message),
                    buttons, window.isVisible() ? &window : nullptr);
    box.setTextFormat(Qt::PlainText);  // file names end up here
    box.setDefaultButton(buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
    return box.exec();
}

}  // namespace

void DesktopBoxes::show(const std::string& caption, const std::string& message, Icon icon) {
    run_box(window_, caption, message, icon, QMessageBox::Ok);
}

bool DesktopBoxes::ask(const std::string& caption, const std::string& question, Icon icon) {
    // Escape counts as No, so only Yes itself gives true.
    return run_box(window_, caption, question, icon, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace mirvo

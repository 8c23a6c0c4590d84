// Modal message boxes.
#pragma once

#include <QWidget>

#include "host/host.h"

namespace mirvo {

class DesktopBoxes : public MessageBoxes {
public:
    explicit DesktopBoxes(QWidget& window) : window_(window) {}

    void show(const std::string& caption, const std::string& message, Icon icon) override;
    bool ask(const std::string& caption, const std::string& question, Icon icon) override;

private:
    // Not owned. It must outlive this object, because each box looks up whether the window is
    // visible before taking it as parent.
    QWidget& window_;
};

}  // namespace mirvo

// The bar across the top of the menu: a button for each page, Run and Quit.
#pragma once

#include <QButtonGroup>
#include <QWidget>

#include "host/host.h"

namespace mirvo {

class TabBar : public QWidget {
public:
    TabBar();
    void highlight(PageId page);

private:
    QButtonGroup pages_;
};

}  // namespace mirvo

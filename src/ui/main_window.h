// The one top-level window. It shows either the ST's picture or the menu: the tab bar and a page.
#pragma once

#include <QPointer>
#include <QStackedLayout>
#include <QWidget>
#include <functional>

#include "host/host.h"

namespace mirvo {

class TabBar;

class MainWindow : public QWidget, public Window {
public:
    /// Takes ownership of the widget that shows the picture.
    explicit MainWindow(QWidget* picture);

    bool pump_messages(bool wait) override;
    void show_page(PageId page) override;
    void request_quit() override;

    std::function<void()> after_pump;

private:
    void closeEvent(QCloseEvent* event) override;

    QStackedLayout* stack_;
    QWidget* menu_;
    QPointer<TabBar> tab_bar_;
    QPointer<QWidget> page_;  // made anew each time it is shown
    PageId shown_page_ = PageId::none;
    bool quit_requested_ = false;
};

}  // namespace mirvo

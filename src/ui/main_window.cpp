/*
 * Switches one window between the picture and the menu, and handles Qt's events in single steps
 * for a caller that runs the main loop. show_page() discards the old page and builds the new one.
 * A discarded widget is hidden at once but deleted in a later pump_messages(). A request to quit
 * only sets a flag, which pump_messages() returns.
 */
#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>

#include "support/text.h"
#include "ui/debugger_page.h"
#include "ui/disk_page.h"
#include "ui/options_page.h"
#include "ui/snapshot_page.h"
#include "ui/tab_bar.h"
#include "ui/widgets.h"

namespace mirvo {
namespace {

constexpr QSize menu_size(800, 600);
constexpr int tab_bar_height = 54;

QWidget* make_page(PageId page) {
    switch (page) {
    case PageId::debugger: return new DebuggerPage;
    case PageId::options: return new OptionsPage;
    case PageId::snapshots: return new SnapshotPage;
    default: return new DiskPage;
    }
}

// The click or key that closes a page is still being handled by it.
template <typename Widget>
void dismiss(QPointer<Widget>& widget) {
    if (!widget) return;
    widget->hide();
    widget->deleteLater();
    widget.clear();
}

}  // namespace

MainWindow::MainWindow(QWidget* picture) : stack_(new QStackedLayout(this)), menu_(new QWidget) {
    setWindowTitle(program_title);
    menu_->setFixedSize(menu_size);
    auto* backdrop = new QWidget;
    backdrop->setLayout(row({menu_}));
    backdrop->layout()->setContentsMargins({});
    stack_->addWidget(picture);
    stack_->addWidget(backdrop);
}

bool MainWindow::pump_messages(bool wait) {
    // processEvents() does not carry out deleteLater() when no event loop is running, so discarded
    // pages would pile up without this.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Once quitting is requested this must not wait, or the caller would not hear of it until
    // another event came.
    QApplication::processEvents(wait && !quit_requested_ ? QEventLoop::WaitForMoreEvents
                                                         : QEventLoop::AllEvents);
    if (after_pump) after_pump();
    return quit_requested_;
}

void MainWindow::show_page(PageId page) {
    // Stores the new page and compares the old one in one step. As shown_page_ starts as none,
    // asking for none at first does nothing.
    if (std::exchange(shown_page_, page) == page) return;
    dismiss(page_);
    // The picture is 0 and the menu 1, in the order in which the constructor added them.
    stack_->setCurrentIndex(page == PageId::none ? 0 : 1);
    if (page == PageId::none) return dismiss(tab_bar_);

    const auto place = [this](QWidget* widget, int top, int height) {
        widget->setParent(menu_);
        widget->setGeometry(0, top, menu_size.width(), height);
        widget->show();
    };
    // The tab bar stays through a change of page and is built again only after the menu was
    // closed.
    if (!tab_bar_) place(tab_bar_ = new TabBar, 0, tab_bar_height);
    tab_bar_->highlight(page);
    // The page gets the height that the tab bar leaves: 600 - 54 = 546 pixels.
    place(page_ = make_page(page), tab_bar_height, menu_size.height() - tab_bar_height);
    page_->setFocus();
}

// A signal can arrive while a question is waiting for its answer.
void MainWindow::request_quit() {
    quit_requested_ = true;
    // Rejecting the dialog ends its own event loop, so the code that asked the question gets
    // control back.
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Keeps the window open; the program ends when the caller acts on the flag.
    event->ignore();
    request_quit();
}

}  // namespace mirvo

/*
 * Lays out the logo and the buttons that switch pages, run the machine or quit. Page buttons join
 * an exclusive group under their PageId, which is how highlight() finds them again; Run and Quit
 * are plain actions outside it.
 */
#include "ui/tab_bar.h"

#include "app/menu.h"
#include "app/run_state.h"
#include "ui/theme.h"
#include "ui/widgets.h"

namespace mirvo {
namespace {

QPushButton* tab(const char* caption, const char* picture, const Action& action) {
    QPushButton* made = button(caption, action);
    made->setProperty("role", "tab");
    made->setIcon(art(picture, 2));
    made->setIconSize({32, 32});
    // Clicking a tab leaves the keyboard focus where it was; only the Tab key moves it here.
    made->setFocusPolicy(Qt::TabFocus);
    return made;
}

}  // namespace

TabBar::TabBar() {
    const auto page_tab = [this](const char* caption, const char* picture, PageId page) {
        QPushButton* made = tab(caption, picture, [page] { menu_select_page(page); });
        made->setCheckable(true);
        pages_.addButton(made, int(page));
        return made;
    };
    QLabel* logo = label();
    logo->setPixmap(art("logo", 3));

    QBoxLayout* bar = row({logo, Stretch{}});
    if (app.debug_enabled) bar->addWidget(page_tab("Debu&g", "debugger", PageId::debugger));
    bar->addWidget(page_tab("Dis&ks", "disk", PageId::disks));
    bar->addWidget(page_tab("&Options", "options", PageId::options));
    bar->addWidget(page_tab("S&napshots", "snapshots", PageId::snapshots));
    bar->addWidget(tab("&Run", "run", menu_run));
    bar->addWidget(tab("&Quit", "quit", menu_quit));
    bar->setContentsMargins(12, 6, 10, 0);
    bar->setSpacing(2);
    setLayout(bar);
}

// setChecked() does not emit clicked, so this does not call menu_select_page() again. The page
// must have a button, and the debugger has one only if app.debug_enabled was set at construction.
void TabBar::highlight(PageId page) { pages_.button(int(page))->setChecked(true); }

}  // namespace mirvo

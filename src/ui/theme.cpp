#include "ui/theme.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QPalette>

// The resources sit in a static library, which the linker would otherwise leave out.
static void link_resources() { Q_INIT_RESOURCE(resources); }

namespace mirvo {

void apply_theme() {
    link_resources();
    QApplication::setStyle("Fusion");

    QPalette palette(QColor(24, 24, 48), Qt::black);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, text_colour);
        palette.setColor(QPalette::Disabled, role, dim_colour.lighter(140));
    }
    palette.setColor(QPalette::Base, QColor(8, 8, 20));
    palette.setColor(QPalette::Highlight, selection_colour);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    QApplication::setPalette(palette);

    // The pages have a fixed size in pixels, so their text must have one too.
    QFont font = QApplication::font();
    font.setPixelSize(12);
    QApplication::setFont(font);

    QFile style(":/style.qss");
    if (style.open(QFile::ReadOnly)) qApp->setStyleSheet(style.readAll());
    QApplication::setWindowIcon(art("mirvo", 4));
}

QPixmap art(const char* name, int scale) {
    const QPixmap original(QString(":/%1.xpm").arg(name));
    return original.scaled(original.size() * scale);
}

}  // namespace mirvo

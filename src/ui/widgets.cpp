/*
 * Creates the layouts and controls from which pages are composed. row() and column() share one
 * builder, and the other helpers wrap a layout or a widget with common settings. Most objects
 * start without a parent and get one when their layout is installed in a widget. Setting controls
 * write through a captured reference, so the setting must outlive them.
 */
#include "ui/widgets.h"

#include <QFormLayout>
#include <QPainter>

namespace mirvo {
namespace {

QBoxLayout* box(QBoxLayout::Direction direction, int spacing, LayoutItems items) {
    auto* layout = new QBoxLayout(direction);
    layout->setSpacing(spacing);
    for (const LayoutItem& item : items) {
        // Each item holds exactly one alternative, so one of these three tests succeeds, and the
        // items keep their listed order.
        if (auto* const* widget = std::get_if<QWidget*>(&item)) layout->addWidget(*widget);
        if (auto* const* inner = std::get_if<QLayout*>(&item)) layout->addLayout(*inner);
        if (std::holds_alternative<Stretch>(item)) layout->addStretch(1);
    }
    return layout;
}

}  // namespace

QBoxLayout* row(LayoutItems items) { return box(QBoxLayout::LeftToRight, 8, items); }

QBoxLayout* column(LayoutItems items) { return box(QBoxLayout::TopToBottom, 5, items); }

QBoxLayout* indented(QLayout* layout) {
    QBoxLayout* outer = row({layout});
    outer->setContentsMargins(20, 0, 0, 0);
    return outer;
}

QGroupBox* group(const QString& title, QLayout* layout) {
    auto* frame = new QGroupBox(title);
    layout->setContentsMargins(8, 8, 8, 6);
    frame->setLayout(layout);
    return frame;
}

QLayout* fields(std::initializer_list<std::pair<const char*, QWidget*>> rows) {
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->setVerticalSpacing(4);
    for (const auto& [caption, value] : rows) {
        // A null value makes the caption a row of its own across both columns.
        value ? form->addRow(caption, value) : form->addRow(label(caption));
    }
    return form;
}

QLabel* label(const QString& caption) {
    auto* made = new QLabel(caption);
    made->setTextFormat(Qt::PlainText);
    return made;
}

ValueLabel::ValueLabel() {
    setTextFormat(Qt::PlainText);
    // Ignoring the width hint is what stops long text from widening the page.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ValueLabel::set(const std::string& value) { setText(QString::fromStdString(value)); }

void ValueLabel::paintEvent(QPaintEvent*) {
    // The text is shortened at each paint to fit the current width. Cutting the middle keeps both
    // ends of a path visible.
    QPainter(this).drawText(rect(), int(alignment()),
                            fontMetrics().elidedText(text(), Qt::ElideMiddle, width()));
}

QPushButton* button(const QString& caption, const Action& action) {
    auto* made = new QPushButton(caption);
    QObject::connect(made, &QPushButton::clicked, action);
    return made;
}

QCheckBox* check_box(const QString& caption, bool& setting, const Action& then) {
    auto* made = new QCheckBox(caption);
    made->setChecked(setting);
    QObject::connect(made, &QCheckBox::clicked, [&setting, then](bool checked) {
        setting = checked;
        if (then) then();
    });
    return made;
}

QButtonGroup* choices(QWidget* owner, const QStringList& captions, int chosen,
                      const std::function<void(int)>& choose) {
    // The owner deletes the group, but the group does not own its buttons; they get a parent once
    // laid out.
    auto* buttons = new QButtonGroup(owner);
    for (int number = 0; number < captions.size(); ++number) {
        buttons->addButton(new QRadioButton(captions[number]), number);
        // A number outside the list leaves every button unticked.
        buttons->button(number)->setChecked(number == chosen);
    }
    QObject::connect(buttons, &QButtonGroup::idClicked, choose);
    return buttons;
}

QGridLayout* in_columns(const QButtonGroup* buttons, int columns) {
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(5);
    // Stops at the first number without a button, so numbering must run from 0 without gaps. Rows
    // fill first: with two columns, button 3 lands in row 1, column 1.
    for (int number = 0; QWidget* made = buttons->button(number); ++number) {
        grid->addWidget(made, number / columns, number % columns);
    }
    return grid;
}

}  // namespace mirvo

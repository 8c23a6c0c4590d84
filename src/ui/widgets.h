// Shorthand that lets a page read as its layout.
#pragma once

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <string>
#include <variant>

namespace mirvo {

using Action = std::function<void()>;

/// Empty space that takes up what is left over.
struct Stretch {};
using LayoutItem = std::variant<QWidget*, QLayout*, Stretch>;
using LayoutItems = std::initializer_list<LayoutItem>;

QBoxLayout* row(LayoutItems items);
QBoxLayout* column(LayoutItems items);
QBoxLayout* indented(QLayout* layout);
QGroupBox* group(const QString& title, QLayout* layout);

/// Captions on the left, right-aligned, and their values beside them. One without a value is a heading.
QLayout* fields(std::initializer_list<std::pair<const char*, QWidget*>> rows);

/// Shows its text literally, whatever a file name holds.
QLabel* label(const QString& caption = {});

/// A label for text of any length, which never makes its page wider.
class ValueLabel : public QLabel {
public:
    ValueLabel();
    void set(const std::string& value);

private:
    void paintEvent(QPaintEvent* event) override;
};

QPushButton* button(const QString& caption, const Action& action);

/// Shows `setting` and stores every click in it at once, before `then` runs.
QCheckBox* check_box(const QString& caption, bool& setting, const Action& then = {});

/// Radio buttons, numbered from 0, of which `chosen` is ticked. They still have to be laid out.
QButtonGroup* choices(QWidget* owner, const QStringList& captions, int chosen,
                      const std::function<void(int)>& choose);

/// The same for a setting that is a flag or an enumeration.
template <typename Setting>
QButtonGroup* choices(QWidget* owner, const QStringList& captions, Setting& setting) {
    return choices(owner, captions, int(setting), [&setting](int chosen) { setting = Setting(chosen); });
}

QGridLayout* in_columns(const QButtonGroup* buttons, int columns);

}  // namespace mirvo

// The snapshot slots, screenshots and the sound recorder.
#pragma once

#include "screenshot/capture.h"
#include "ui/widgets.h"

namespace mirvo {

class SnapshotPage : public QWidget {
public:
    SnapshotPage();

private:
    QWidget* slot_group();
    QWidget* screenshot_group();
    QWidget* recorder_group();

    void select_slot(int slot);
    void draw_preview(const Thumbnail& image);
    void show_recorder(const std::string& status);

    // These three are null until slot_group() has run, and select_slot() uses them all.
    QPushButton* load_ = nullptr;
    QPushButton* overwrite_ = nullptr;
    QPushButton* erase_ = nullptr;
    QLabel* preview_ = label();
    ValueLabel* preview_title_ = new ValueLabel;
    // Created without a caption by recorder_group(); show_recorder() supplies one, so it must come
    // later.
    QPushButton* record_ = nullptr;
    ValueLabel* recording_status_ = new ValueLabel;
};

}  // namespace mirvo

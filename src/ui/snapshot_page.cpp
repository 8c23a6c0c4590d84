/*
 * Builds a page of three framed groups and ties their controls directly to the snapshot,
 * screenshot and recorder functions. Choosing a slot decides which slot actions are enabled and
 * replaces the preview, while saving a screenshot only renews the title above it. The recorder
 * button and its status are refreshed together after each toggle.
 */
#include "ui/snapshot_page.h"

#include "app/snapshot_tools.h"
#include "app/snapshots.h"
#include "board/settings.h"
#include "ui/theme.h"

namespace mirvo {

// The groups must be built before anything is shown, because show_recorder() writes to record_,
// which stays null until recorder_group() has run.
SnapshotPage::SnapshotPage() {
    QBoxLayout* page = column({row({slot_group(), screenshot_group()}), recorder_group()});
    page->setStretch(0, 1);
    setLayout(page);
    draw_preview(capture_image);
    preview_title_->set(screenshot_title());
    show_recorder(recorder_status());
}

QWidget* SnapshotPage::slot_group() {
    QStringList captions;
    for (int slot = 1; slot <= slot_count; ++slot) {
        const QString caption = QString("Slot %1").arg(slot);
        // Puts the mnemonic on the last character, so "Slot 1" becomes "Slot &1". choices()
        // numbers from 0, so that button passes 0 to select_slot().
        captions << caption.chopped(1) + '&' + caption.back();
    }
    QButtonGroup* slot_buttons =
        choices(this, captions, settings.current_slot, [this](int slot) { select_slot(slot); });

    load_ = button("&Load && Run Slot !", slot_load_and_run);
    overwrite_ = button("Over&write Slot", slot_overwrite);
    erase_ = button("&Erase Slot", [this] {
        if (slot_erase()) draw_preview(slot_preview_image);
    });
    // A negative current_slot ticks no radio button, and the three actions then wait for
    // select_slot() to enable them.
    for (QWidget* action : {load_, overwrite_, erase_}) action->setEnabled(settings.current_slot >= 0);

    QGridLayout* list = in_columns(slot_buttons, 1);
    list->setVerticalSpacing(12);
    QLabel* picture = label();
    picture->setPixmap(art("snapshots", 4));
    return group("Memory Snapshot :", column({list, Stretch{}, row({Stretch{}, picture, Stretch{}}),
                                              Stretch{}, load_, overwrite_, erase_}));
}

QWidget* SnapshotPage::screenshot_group() {
    preview_->setFrameShape(QFrame::Box);
    preview_->setProperty("role", "preview");
    preview_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    preview_title_->setAlignment(Qt::AlignCenter);
    // The flag doubles as the button number: false is 0, TGA, and true is 1, GIF.
    QButtonGroup* formats = choices(this, {"TGA", "GIF"}, snapshot_tools.screenshot_as_gif);
    QPushButton* save = button("&Save Screenshot", [this] { preview_title_->set(screenshot_save()); });

    QGroupBox* box = group(
        "Screen Shot :", column({Stretch{}, preview_title_, row({preview_}), Stretch{},
                                 row({label("Picture Format :"), in_columns(formats, 2), Stretch{}, save})}));
    box->setFixedWidth(540);
    return box;
}

QWidget* SnapshotPage::recorder_group() {
    QButtonGroup* formats = choices(this, {"WAV", "YM"}, snapshot_tools.recording_format);
    record_ = button({}, [this] { show_recorder(recorder_toggle()); });
    record_->setMinimumWidth(130);
    return group("Sound Recorder",
                 column({row({label("Sound Format"), in_columns(formats, 2),
                              check_box("Wait YM write", snapshot_tools.wait_ym_write), Stretch{}, record_}),
                         fields({{"Recording Status :", recording_status_}})}));
}

// Any chosen slot can be overwritten, but only a filled one can be loaded or erased.
void SnapshotPage::select_slot(int slot) {
    const bool filled = slot_select(slot);
    overwrite_->setEnabled(true);
    load_->setEnabled(filled);
    erase_->setEnabled(filled);
    draw_preview(slot_preview_image);
}

void SnapshotPage::draw_preview(const Thumbnail& image) {
    // QImage borrows these bytes, and the pixmap gets its own copy. Without a stated stride QImage
    // expects rows aligned to 4 bytes, which 400 pixels of 2 bytes (800) satisfy. The rows run
    // bottom to top, hence the flip.
    const QImage bottom_up(bytes_of(image).data(), picture_width, picture_height, QImage::Format_RGB555);
    preview_->setPixmap(QPixmap::fromImage(bottom_up.mirrored()));
}

void SnapshotPage::show_recorder(const std::string& status) {
    // The caption follows music_recorder and not the status text, so the toggle must be complete
    // before this is called.
    record_->setText(music_recorder ? "Stop Re&cording" : "Start Re&cording");
    recording_status_->set(status);
}

}  // namespace mirvo

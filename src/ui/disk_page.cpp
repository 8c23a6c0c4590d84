/*
 * Lets the user pick a folder and an image in it, and puts that image into drive A. A folder
 * chosen in the tree reaches show_folder(), which fills the list; a row chosen there reaches
 * choose_image(), which describes the image and may go on to insert(). The chosen path stays in
 * selected_image_path_ for the Insert button. After a change of disk, show_drive() copies the
 * drive's state to the widgets.
 */
#include "ui/disk_page.h"

#include "app/disk_browser.h"
#include "board/settings.h"
#include "floppy/disk_image.h"
#include "machine/machine.h"
#include "support/file.h"
#include "support/text.h"
#include "ui/folder_tree.h"
#include "ui/theme.h"

namespace mirvo {

DiskPage::DiskPage() {
    auto* tree = new FolderTree([this](const std::string& folder) { show_folder(folder); });
    // Queued, because a question must not open while the list is still handling the click.
    connect(images_, &QListWidget::itemSelectionChanged, this, &DiskPage::choose_image, Qt::QueuedConnection);

    QLabel* heading = label("Filename");
    heading->setProperty("role", "heading");
    QBoxLayout* list = column({heading, images_});
    list->setSpacing(0);
    QBoxLayout* browser = row({tree, list});
    QBoxLayout* lower = row({information_group(), drive_group()});
    for (QBoxLayout* halves : {browser, lower}) {
        // Equal stretch factors divide both rows into halves.
        for (const int half : {0, 1}) halves->setStretch(half, 1);
    }

    QBoxLayout* page = column({
        group("Select the directory containing disk images ( *.st *.msa etc.)", browser),
        lower,
        row({button("Warm Reset ( F11 )", [] { machine_reset(Reset::warm); }),
             button("Cold Reset ( Shift F11 )", [] { machine_reset(Reset::cold); }),
             label("Return to menu when running: F12"), Stretch{}, label(program_title)}),
    });
    page->setStretch(0, 1);
    setLayout(page);
    // Focus given to the page goes on to the tree, so the keyboard works there as soon as the page
    // is shown.
    setFocusProxy(tree);

    // Selecting the remembered folder sets off the callback given to the tree, so this fills the
    // image list too.
    tree->open_at(remembered_folder());
    // Needs write_protection_, which is null until drive_group() has run.
    show_drive();
}

QWidget* DiskPage::information_group() {
    return group("Disk Information :", fields({{"Filename :", file_name_},
                                               {"File Size :", file_size_},
                                               {"File Format :", format_},
                                               {"Tracks :", tracks_},
                                               {"Sectors :", sectors_},
                                               {"Sides :", sides_},
                                               {"Capacity :", label()},
                                               {"Compression :", compression_},
                                               {"Write Flush :", write_flush_}}));
}

QWidget* DiskPage::drive_group() {
    write_protection_ = check_box("Write protected", settings.floppy_a_protected);
    QLayout* controls =
        column({fields({{"Image :", drive_image_}}), write_protection_, Stretch{},
                row({button("&Insert", [this] { insert(); }), button("&Eject", [this] { eject(); })})});
    QBoxLayout* drive = row({drive_picture_, controls});
    drive->setSpacing(14);
    drive->setStretch(1, 1);
    return group(
        "ATARI Floppy image",
        column({drive, Stretch{}, check_box("Auto-insert image in drive A:", settings.auto_insert_disk_a),
                check_box("Ask RESET when inserting disk", settings.auto_ask_reset)}));
}

void DiskPage::show_folder(const std::string& folder) {
    // The tree's paths end in a slash, which lets choose_image() simply append the name: "/disks/"
    // and "a.st" give "/disks/a.st".
    settings.disk_directory = folder;
    images_->clear();
    // Names and rows are filled in the same order, because choose_image() uses the row as an index
    // into the names. The path is built from these names and not from the text shown, which may
    // not survive the conversion to QString unchanged.
    image_names_ = list_images(folder);
    for (const std::string& name : image_names_) {
        images_->addItem(new QListWidgetItem(art("disk"), QString::fromStdString(name)));
    }
}

void DiskPage::choose_image() {
    // This call was queued, so the selection may be gone by now, for instance after show_folder()
    // cleared the list, or the page may be hidden.
    if (images_->selectedItems().empty() || !isVisible()) return;
    const std::string& name = image_names_[images_->row(images_->selectedItems().front())];
    file_name_->set(name);
    selected_image_path_ = settings.disk_directory + name;
    // An image that is already in the drive is neither described nor inserted again.
    if (is_in_drive(selected_image_path_)) return;

    const std::optional<ImageDescription> found = describe_image(selected_image_path_);
    const ImageDescription shown = found.value_or(ImageDescription{.format = "Unknown image format."});
    file_size_->set(shown.file_size);
    format_->set(shown.format);
    tracks_->set(shown.tracks);
    sectors_->set(shown.sectors);
    sides_->set(shown.sides);
    compression_->set(shown.compression);
    // An image without a description is not inserted automatically. Its path stays selected, so
    // the Insert button still passes it on.
    if (!found) return;
    write_flush_->set(shown.write_flush);
    if (settings.auto_insert_disk_a) insert();
}

// Does nothing until an image has been chosen. The drive's widgets are brought up to date by the
// callback, not on return from this method.
void DiskPage::insert() {
    if (!selected_image_path_.empty()) disk_insert(selected_image_path_, [this] { show_drive(); });
}

void DiskPage::eject() {
    disk_eject();
    show_drive();
}

void DiskPage::show_drive() {
    const bool loaded = drive_a.loaded;
    drive_picture_->setPixmap(art(loaded ? "disk" : "no_disk", 6));
    drive_image_->set(Path(drive_a.path).filename());
    write_protection_->setEnabled(loaded);
    // With a disk in the drive the box follows the setting; an empty drive shows it unticked
    // whatever the setting is.
    write_protection_->setChecked(loaded && settings.floppy_a_protected);
}

}  // namespace mirvo

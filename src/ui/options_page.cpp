/*
 * Builds the controls for the settings and keeps those that depend on one another in step. Check
 * boxes and button groups are handed a field of settings, and some also run a function when they
 * change. update_controls() works out afresh from the settings and the machine which of the
 * dependent controls are enabled. The ROM list stands apart: its buttons act on the id of the
 * selected row, and show_roms() then rebuilds the rows.
 */
#include "ui/options_page.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>

#include "app/options.h"
#include "app/rom_list.h"
#include "input/host_input.h"
#include "video/presentation.h"

namespace mirvo {
namespace {

QComboBox* combo_box(const QStringList& items, int chosen, void (*choose)(int)) {
    auto* combo = new QComboBox;
    // Lets the layout decide the width; otherwise a long item, such as an adapter's description,
    // could widen the whole column.
    combo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    combo->addItems(items);
    combo->setCurrentIndex(chosen);
    // activated is emitted for the user's choices only, so setting the index from code never calls
    // choose().
    QObject::connect(combo, &QComboBox::activated, choose);
    return combo;
}

// Rows follow the order of video.adapters, so a row number serves as the adapter's index both in
// the settings and in the call to options_choose_adapter().
QComboBox* adapter_list() {
    QStringList descriptions;
    for (const Screen& screen : video.adapters) descriptions << QString::fromStdString(screen.description);
    return combo_box(descriptions, settings.video_adapter, options_choose_adapter);
}

QComboBox* refresh_rate_list() {
    QStringList rates;
    for (const int rate : video.selected_adapter().refresh_rates) rates << QString("%1 Hz").arg(rate);
    // Finds the current rate by its text: with rates of 50, 60 and 75, a setting of 60 becomes "60
    // Hz" and selects row 1. A rate that is not listed gives -1, which leaves the box with nothing
    // selected.
    return combo_box(rates, int(rates.indexOf(QString("%1 Hz").arg(settings.video_refresh))),
                     options_choose_refresh_rate);
}

QWidget* input_group() {
    QCheckBox* joystick = check_box("Use PC Joystick", settings.use_joystick);
    joystick->setEnabled(input.joystick_present);
    return group(
        "Joystick",
        column({joystick, check_box("Use arrow keys as joystick", settings.arrows_as_joystick), Stretch{}}));
}

QWidget* program_group() {
    return group("Program",
                 column({check_box("Run default memory snapshot at startup", settings.run_default_snapshot),
                         check_box("Confirm Quit", settings.confirm_quit),
                         check_box("Display profiling infos", settings.show_profile),
                         check_box("Display sound engine output", settings.show_sound_scope)}));
}

}  // namespace

// The setting is copied before the controls exist, because the check box for full screen can
// change it while the page is open. Controls that depend on the mode go by this copy.
OptionsPage::OptionsPage() : full_screen_when_opened_(settings.fullscreen) {
    auto* page = new QGridLayout(this);
    page->setSpacing(6);
    page->addWidget(rendering_group(), 0, 0);
    page->addWidget(full_screen_group(), 0, 1);
    page->addWidget(machine_group(), 0, 2);
    page->addWidget(sound_group(), 1, 0);
    page->addWidget(program_group(), 1, 1);
    page->addWidget(input_group(), 1, 2);
    page->addWidget(rom_group(), 2, 0, 1, 3);
    // Spare height goes to the ROM list, and the groups above keep their natural size.
    page->setRowStretch(2, 1);
    // Uses software_modes_, filtering_ and dac_, so it must follow the calls that create them.
    update_controls();
    show_roms();
}

QWidget* OptionsPage::rendering_group() {
    const bool textures = host.display->textures_usable();
    QButtonGroup* renderers = choices(this, {"CPU Rendering", "GPU (Texture)"}, settings.use_texture);
    // The GPU choice stays visible but cannot be picked when the display has no usable textures.
    renderers->button(1)->setEnabled(textures);
    // The software modes apply to one renderer and the filter to the other, so a click here has to
    // switch which of them is enabled.
    connect(renderers, &QButtonGroup::idClicked, this, &OptionsPage::update_controls);
    software_modes_ =
        choices(this, {"Normal", "Half (fastest)", "Interlace", "Blend"}, settings.software_mode);
    filtering_ = check_box("Bilinear Filtering", settings.texture_filtering);
    QLabel* abilities = label(textures ? "(Dynamic-Texture supported)" : "(No Dynamic-Texture)");

    return group("Display", column({fields({{"Hardware Adapter:", adapter_list()}}), renderers->button(0),
                                    indented(in_columns(software_modes_, 2)), renderers->button(1),
                                    indented(column({filtering_, abilities}))}));
}

QWidget* OptionsPage::full_screen_group() {
    const Screen& screen = video.selected_adapter();
    QWidget* desktop = check_box("Use Desktop resolution ( PC laptop )", settings.force_desktop,
                                 options_desktop_resolution_changed);
    QWidget* rates = refresh_rate_list();
    QWidget* sync = check_box("Force PC Video sync.", settings.force_vbl_sync, [this] { update_controls(); });
    // Goes by the mode in which the page was opened, so ticking the box for full screen does not
    // unlock these until the page is built again.
    for (QWidget* control : {desktop, rates, sync}) control->setEnabled(full_screen_when_opened_);
    frame_skip_->setRange(0, max_frame_skip);
    // setValue() in update_controls() comes through here too and writes back what it read from the
    // settings, cut to max_frame_skip if it was larger.
    connect(frame_skip_, &QSpinBox::valueChanged, [](int frames) { settings.frame_skip = frames; });

    return group("Full Screen",
                 column({check_box("Run Mirvo in fullscreen", settings.fullscreen, options_ask_for_restart),
                         check_box("Ask fullscreen-mode at startup", settings.ask_fullscreen), desktop,
                         indented(row({label(QString("( %1*%2 )").arg(screen.width).arg(screen.height))})),
                         sync, indented(fields({{"Refresh Rate", rates}, {"Frame Skip", frame_skip_}}))}));
}

QWidget* OptionsPage::machine_group() {
    // The button's number is converted straight to a MachineType, so the captions must stay in the
    // order of that type's values. update_controls() comes second because the DAC box depends on
    // the machine just chosen.
    QButtonGroup* models = choices(this, {"STFM", "STE"}, int(settings.machine_type), [this](int model) {
        options_choose_machine(MachineType(model));
        update_controls();
    });
    // The last size cannot be picked, so a stored index of 3 is shown as 2, which is 2MB. The
    // setting itself is not changed by this.
    QButtonGroup* sizes = choices(this, {"512K", "1MB", "2MB", "4MB"}, std::min(settings.ram_size_index, 2),
                                  options_choose_ram_size);
    sizes->button(3)->setEnabled(false);
    QButtonGroup* speeds = choices(this, {"Real Time", "Ultra Fast"}, settings.fast_disk);

    return group("Machine", column({label("Model"), indented(in_columns(models, 2)), label("Memory"),
                                    indented(in_columns(sizes, 2)), label("Drive Speed"),
                                    indented(in_columns(speeds, 2))}));
}

QWidget* OptionsPage::sound_group() {
    // Kept in a member because update_controls() enables it for an STE only.
    dac_ = check_box("STE DAC", settings.dac_sound_enabled);
    auto* sources = new QGridLayout;
    sources->addWidget(check_box("YM2149", settings.ym_sound_enabled), 0, 0);
    sources->addWidget(dac_, 0, 1);
    sources->addWidget(check_box("Disk Dive", settings.disk_sound_enabled), 1, 0);
    sources->addWidget(check_box("Low Pass filter", settings.low_pass_enabled), 1, 1);
    QWidget* sticky = check_box("Keep playing sound", settings.sound_sticky_focus, options_ask_for_restart);
    return group("Sound", column({sources, Stretch{}, row({label("Loose focus:"), sticky, Stretch{}})}));
}

QWidget* OptionsPage::rom_group() {
    roms_->setHeaderLabels({"Filename", "Type", "Base", "Ver", "Date", "Country", "Active"});
    roms_->setRootIsDecorated(false);
    roms_->header()->setStretchLastSection(false);
    roms_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Section 0 stretches over the width left over, so the fixed widths begin at 1: Type gets 80
    // pixels, and Active, section 6, gets 56.
    int section = 1;
    for (const int pixels : {80, 70, 44, 80, 180, 56}) roms_->setColumnWidth(section++, pixels);

    return group("ROM Images",
                 row({roms_, column({button("&Add", [this] { add_rom(); }),
                                     button("&Delete", [this] { delete_rom(); }),
                                     button("&Set Active", [this] { activate_rom(); }), Stretch{}})}));
}

// Can be called after any change, since it derives each state anew and does not need to know what
// changed. The constructor calls it once to set the first state.
void OptionsPage::update_controls() {
    for (QWidget* mode : software_modes_->buttons()) mode->setEnabled(!settings.use_texture);
    filtering_->setEnabled(settings.use_texture);
    dac_->setEnabled(machine_is_ste());
    frame_skip_->setEnabled(full_screen_when_opened_ && settings.force_vbl_sync);
    // Without forced sync the field is blank rather than 0. clear() removes only the text, so the
    // frame skip in the settings survives and returns when sync is forced again.
    settings.force_vbl_sync ? frame_skip_->setValue(settings.frame_skip) : frame_skip_->clear();
}

// Gives the id that show_roms() stored in the row, not the row's position, so it stays valid when
// the list is rebuilt in another order. Empty if no row is selected.
std::optional<int> OptionsPage::selected_rom() const {
    if (roms_->selectedItems().empty()) return {};
    return roms_->selectedItems().front()->data(0, Qt::UserRole).toInt();
}

void OptionsPage::show_roms() {
    // Has to be read before clear() removes the rows. The selection is then restored by id; if
    // that ROM is no longer listed, no row matches.
    const std::optional<int> selected = selected_rom();
    roms_->clear();
    for (const RomImageEntry& entry : rom_list.entries) {
        QStringList cells;
        for (const std::string& cell : rom_list_columns(entry)) cells << QString::fromStdString(cell);
        // Passing roms_ to the constructor appends the row and makes the list its owner.
        auto* item = new QTreeWidgetItem(roms_, cells);
        item->setData(0, Qt::UserRole, entry.id);
        if (entry.id == selected) roms_->setCurrentItem(item);
    }
}

void OptionsPage::add_rom() {
    const QString path = QFileDialog::getOpenFileName(this, {}, QDir::homePath(), "All Files (*)", nullptr,
                                                      QFileDialog::DontResolveSymlinks);
    // The path is passed on in the file system's encoding. A cancelled dialog yields an empty
    // path, which is passed on as well. The list is redrawn by the callback.
    options_add_rom(QFile::encodeName(path).toStdString(), [this] { show_roms(); });
}

// With no row selected nothing is removed, and the list is merely redrawn.
void OptionsPage::delete_rom() {
    if (const std::optional<int> id = selected_rom()) rom_list_remove(*id);
    show_roms();
}

void OptionsPage::activate_rom() {
    // An empty selection is passed on as it is, unlike in delete_rom(), which checks for it first.
    options_activate_rom(selected_rom());
    show_roms();
}

}  // namespace mirvo

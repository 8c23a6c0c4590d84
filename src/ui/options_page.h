// The settings, and the list of ROM images. Every control changes its setting at once.
#pragma once

#include <QSpinBox>
#include <QTreeWidget>
#include <optional>

#include "ui/widgets.h"

namespace mirvo {

class OptionsPage : public QWidget {
public:
    OptionsPage();

private:
    QWidget* rendering_group();
    QWidget* full_screen_group();
    QWidget* machine_group();
    QWidget* sound_group();
    QWidget* rom_group();

    /// Enables the controls that depend on other settings.
    void update_controls();

    std::optional<int> selected_rom() const;
    void show_roms();
    void add_rom();
    void delete_rom();
    void activate_rom();

    bool full_screen_when_opened_;
    QButtonGroup* software_modes_ = nullptr;
    QCheckBox* filtering_ = nullptr;
    QSpinBox* frame_skip_ = new QSpinBox;
    QCheckBox* dac_ = nullptr;
    QTreeWidget* roms_ = new QTreeWidget;
};

}  // namespace mirvo

// The disk browser: folders, their images, what the chosen one holds, and drive A.
#pragma once

#include <QListWidget>

#include "ui/widgets.h"

namespace mirvo {

// Connects a folder's list of images with drive A: choosing a row describes the image, and
// insert() and eject() change the drive.
class DiskPage : public QWidget {
public:
    DiskPage();

private:
    QWidget* information_group();
    QWidget* drive_group();

    void show_folder(const std::string& folder);
    void choose_image();
    void insert();
    void eject();
    void show_drive();

    // Entry n belongs to row n of images_, so the two must be refilled together.
    std::vector<std::string> image_names_;
    // Folder and name joined. Empty until a row has been chosen, which insert() takes as nothing
    // to do.
    std::string selected_image_path_;

    QListWidget* images_ = new QListWidget;
    ValueLabel* file_name_ = new ValueLabel;
    ValueLabel* file_size_ = new ValueLabel;
    ValueLabel* format_ = new ValueLabel;
    ValueLabel* tracks_ = new ValueLabel;
    ValueLabel* sectors_ = new ValueLabel;
    ValueLabel* sides_ = new ValueLabel;
    ValueLabel* compression_ = new ValueLabel;
    ValueLabel* write_flush_ = new ValueLabel;
    ValueLabel* drive_image_ = new ValueLabel;
    QLabel* drive_picture_ = label();
    // Made by drive_group(), which must run before show_drive() uses it.
    QCheckBox* write_protection_ = nullptr;
};

}  // namespace mirvo

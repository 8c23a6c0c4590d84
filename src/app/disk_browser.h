// What the disk page lists, and what choosing, inserting and ejecting an image do.
//
// A folder is a directory or a ZIP archive. Its path always ends with a separator.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirvo {

/// Sorted names. Hidden directories are left out.
std::vector<std::string> list_subfolders(const std::string& folder);
std::vector<std::string> list_images(const std::string& folder);

bool is_archive(const std::string& folder);

/// The folder that was last shown, or else the home directory.
std::string remembered_folder();

/// The texts of the page's information fields.
struct ImageDescription {
    std::string file_size, format, tracks, sectors, sides, compression, write_flush;
};

/// Nothing if the file is no disk image.
std::optional<ImageDescription> describe_image(const std::string& path);

bool is_in_drive(const std::string& path);

/// Tells the user if the image cannot be loaded, and otherwise may offer to reset and run. `on_changed` lets
/// the page show the drive before that.
void disk_insert(const std::string& path, const std::function<void()>& on_changed);
void disk_eject();

}  // namespace mirvo

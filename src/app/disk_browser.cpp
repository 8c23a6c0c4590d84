/*
 * Turns folders, ZIP archives and disk image files into the texts and lists that a page can show,
 * and puts images into drive A or takes them out. Listing walks a directory or the entries of an
 * archive, filters by name and sorts the result. Inserting and ejecting keep settings.drive_a_path
 * in step with the drive, so that the next start can load the same disk.
 */
#include "app/disk_browser.h"

#include <algorithm>
#include <cstdlib>

#include "app/menu.h"
#include "board/settings.h"
#include "floppy/disk_image.h"
#include "floppy/zip_stream.h"
#include "support/text.h"

namespace mirvo {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

Names sorted(Names names) {
    // The exact name breaks ties, so names that differ in case alone, such as "Disk.st" and
    // "disk.st", still get a fixed order.
    std::ranges::sort(names, {}, [](const std::string& name) { return std::pair(lower_case(name), name); });
    return names;
}

// What cannot be listed is simply not there.
template <typename Wanted>
Names directory_names(const std::string& folder, const Wanted& wanted) {
    Names names;
    std::error_code error;
    // An error on opening or on stepping makes the iterator equal to the end iterator, so the loop
    // stops without an exception and the names found so far are kept.
    for (fs::directory_iterator entry(folder, error); entry != fs::directory_iterator();
         entry.increment(error)) {
        const std::string name = entry->path().filename();
        if (wanted(name, entry->is_directory(error))) names.push_back(name);
    }
    return names;
}

bool is_image_name(const std::string& name) {
    return std::ranges::any_of(std::array{".st", ".msa", ".dim", ".fdi"},
                               [&](const char* ending) { return ends_with_ignoring_case(name, ending); });
}

Names member_images(const Path& archive) {
    Names names;
    // The list lives outside the guarded work, so an archive that fails halfway still yields the
    // names read before that.
    attempt(archive, [&] {
        ZipStream stream(archive);
        do {
            if (is_image_name(stream.entry_name())) names.push_back(stream.entry_name());
        } while (stream.next_entry());
    });
    return names;
}

}  // namespace

Names list_subfolders(const std::string& folder) {
    return sorted(directory_names(folder, [](const std::string& name, bool is_directory) {
        // A directory counts whatever its ending, while a plain file counts as a folder if it is a
        // ZIP archive.
        return is_directory ? !name.starts_with('.') : ends_with_ignoring_case(name, ".zip");
    }));
}

bool is_archive(const std::string& folder) {
    std::error_code error;
    // A real directory may be called "games.zip" too, so the name alone does not decide.
    return ends_with_ignoring_case(folder, ".zip/") && !fs::is_directory(folder, error);
}

Names list_images(const std::string& folder) {
    // parent_path() strips the closing separator: "/st/games.zip/" becomes "/st/games.zip", the
    // file to open.
    if (is_archive(folder)) return sorted(member_images(Path(folder).parent_path()));
    return sorted(directory_names(folder, [](const std::string& name, bool is_directory) {
        return !is_directory && is_image_name(name);
    }));
}

std::string remembered_folder() {
    if (!settings.disk_directory.empty()) return settings.disk_directory;
    const char* home = std::getenv("HOME");
    // Appending an empty part adds the closing separator that folder paths need: "/home/st"
    // becomes "/home/st/", and "/" stays as it is.
    return Path(home ? home : "/") / "";
}

std::optional<ImageDescription> describe_image(const std::string& path) {
    // Indexed by the layout's format value, so the order here must follow that enumeration.
    constexpr std::array formats{"Standard ST Disk Image.", "MSA Disk Image.", "FCopy Disk Image.",
                                 "FDI Image"};
    const std::optional<DiskImageInfo> info = disk_image_probe(path);
    if (!info) return {};
    const Geometry& geometry = info->layout.geometry;
    // Whole kilobytes, rounded down: 737,280 bytes give "720KB".
    return ImageDescription{.file_size = std::to_string(info->file_size / 1024) + "KB",
                            .format = formats[int(info->layout.format)],
                            .tracks = std::to_string(geometry.tracks),
                            .sectors = std::to_string(geometry.sectors_per_track),
                            .sides = std::to_string(geometry.sides),
                            .compression = text("%.02f%%", info->percent),
                            .write_flush = info->writable ? "Supported" : "Not supported"};
}

bool is_in_drive(const std::string& path) { return drive_a.loaded && drive_a.path == path; }

void disk_insert(const std::string& path, const std::function<void()>& on_changed) {
    // A failed insertion clears the remembered path, so the setting does not name an image that is
    // not in the drive.
    settings.drive_a_path = disk_image_insert(drive_a, path) ? path : "";
    // Must come before the boxes below, so that the page is already up to date while the user
    // reads them.
    on_changed();
    if (!drive_a.loaded) {
        host.boxes->show("Disk Error", "Unable to insert\n" + path + "\n\n" + drive_a.error_text,
                         Icon::warning);
    } else if (settings.auto_ask_reset &&
               host.boxes->ask(path, "Do you want to RESET and run the ST ?", Icon::none)) {
        menu_reset_and_run();
    }
}

void disk_eject() {
    settings.drive_a_path.clear();
    disk_image_eject(drive_a);
}

}  // namespace mirvo

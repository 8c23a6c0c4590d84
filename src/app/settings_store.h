// Settings in an INI file. Names are matched without regard to letter case.
#pragma once

#include <string>
#include <vector>

#include "support/file.h"

namespace mirvo {

/// Far beyond any real settings file, but a bound on what a damaged one can take.
inline constexpr std::size_t settings_file_size_limit = 4 << 20;

class IniSettingsStore {
public:
    /// Reads the file. One that is missing or cannot be read counts as empty.
    explicit IniSettingsStore(Path path);

    /// Whether the file could be read.
    bool found() const { return found_; }

    /// Makes a section current. For writing it is emptied first; sections never opened stay as they are.
    void open_section(const std::string& name, bool for_writing);

    int read_int(const std::string& key, int fallback) const;
    std::string read_string(const std::string& key, const std::string& fallback = {}) const;
    void write_int(const std::string& key, int value);
    void write_string(const std::string& key, const std::string& value);

    /// Replaces the file. Throws a Failure if it cannot, or if the file is there but could not be read
    /// whole: the sections that were never written would be lost.
    void save() const;

private:
    struct Section {
        std::string name;
        std::vector<std::string> lines;
    };

    Path path_;
    bool found_ = false;
    bool unreadable_ = false;
    std::vector<Section> sections_{1};  // the first holds what comes before any heading
    std::size_t current_ = 0;
};

}  // namespace mirvo

/*
 * Keeps an INI file in memory as sections of raw text lines. The constructor splits the file up,
 * open_section picks the section that later reads and writes use, and save puts everything back in
 * its place. Values are parsed only when they are asked for, so lines that nobody understands are
 * kept unless their section is opened for writing. Until a section is opened, the nameless one
 * before the first heading is current.
 */
#include "app/settings_store.h"

#include <algorithm>
#include <sstream>

#include "support/byte_order.h"
#include "support/text.h"

namespace mirvo {
namespace {

std::string_view trimmed(std::string_view value) {
    constexpr std::string_view blanks = " \t\r";
    // For a value of blanks only, the search gives npos, so min removes the whole text; below,
    // npos + 1 is 0 and the result is empty.
    value.remove_prefix(std::min(value.find_first_not_of(blanks), value.size()));
    return value.substr(0, value.find_last_not_of(blanks) + 1);
}

bool is_enclosed(std::string_view value, char opening, char closing) {
    // Two characters at least, or a lone quote would count as both ends and the length in
    // inner_part would wrap below zero.
    return value.size() >= 2 && value.front() == opening && value.back() == closing;
}

std::string inner_part(std::string_view value) { return std::string(value.substr(1, value.size() - 2)); }

}  // namespace

IniSettingsStore::IniSettingsStore(Path path) : path_(std::move(path)) {
    std::error_code error;
    // If the check itself fails, the file does not count as missing, so reading is tried, and a
    // failure there blocks save.
    const bool missing = !exists(path_, error) && !error;
    Bytes file;
    found_ = !missing && attempt(path_, [&] { file = read_file(path_, settings_file_size_limit); });
    unreadable_ = !missing && !found_;

    std::istringstream lines{std::string(text_of(file))};
    for (std::string raw; std::getline(lines, raw);) {
        const std::string_view line = trimmed(raw);
        if (is_enclosed(line, '[', ']')) {
            sections_.push_back({inner_part(line)});
        } else if (!line.empty()) {
            sections_.back().lines.emplace_back(line);
        }
    }
}

void IniSettingsStore::open_section(const std::string& name, bool for_writing) {
    current_ = 0;
    while (current_ < sections_.size() && !equal_ignoring_case(sections_[current_].name, name)) ++current_;
    if (current_ == sections_.size()) sections_.push_back({name});
    if (for_writing) sections_[current_].lines.clear();
}

std::string IniSettingsStore::read_string(const std::string& key, const std::string& fallback) const {
    for (const std::string_view line : sections_[current_].lines) {
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || !equal_ignoring_case(trimmed(line.substr(0, equals)), key)) {
            continue;
        }
        const std::string_view value = trimmed(line.substr(equals + 1));
        // The first match wins.
        return is_enclosed(value, '"', '"') ? inner_part(value) : std::string(value);
    }
    return fallback;
}

int IniSettingsStore::read_int(const std::string& key, int fallback) const {
    const std::string value = read_string(key);
    // A key with nothing after the equals sign gives the fallback here, but an empty string from
    // read_string.
    return value.empty() ? fallback : leading_number(value, 10);
}

void IniSettingsStore::write_int(const std::string& key, int value) {
    write_string(key, std::to_string(value));
}

void IniSettingsStore::write_string(const std::string& key, const std::string& value) {
    // A file name may hold a line break, and what follows it would be read back as further settings.
    const bool storable = value.find('\n') == std::string::npos;
    // Quotes protect what reading would strip: outer blanks, and quotes of the value's own. "a" is
    // stored as ""a"" and loses only the outer pair.
    const std::string quote = trimmed(value) != value || is_enclosed(value, '"', '"') ? "\"" : "";
    // This appends without looking for an older line of that key, so the section must have been
    // opened for writing.
    sections_[current_].lines.push_back(key + "=" + (storable ? quote + value + quote : ""));
}

void IniSettingsStore::save() const {
    require(!unreadable_, "It could not be read, so it is left as it was.");
    Bytes file;
    for (const Section& section : sections_) {
        if (&section != &sections_.front()) {
            put_text(file, (file.empty() ? "[" : "\n[") + section.name + "]\n");
        }
        for (const std::string& line : section.lines) put_text(file, line + "\n");
    }
    replace_file(path_, file);
}

}  // namespace mirvo

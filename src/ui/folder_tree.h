// The host's directories and the ZIP archives in them, read as they are opened.
#pragma once

#include <QTreeWidget>
#include <functional>
#include <string>

namespace mirvo {

class FolderTree : public QTreeWidget {
public:
    explicit FolderTree(const std::function<void(const std::string& folder)>& on_selected);

    /// Opens the tree as far along the path as it still leads, and selects the folder if it gets there.
    void open_at(const std::string& folder);
};

}  // namespace mirvo

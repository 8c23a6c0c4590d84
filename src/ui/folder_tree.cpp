/*
 * Shows folders and archives as a tree and reads the children of a row when it is first opened.
 * Each row carries its full path, and its child indicator policy doubles as the mark of whether it
 * has been read. Expanding a row calls read_children(), and selecting one passes its path to the
 * callback. open_at() walks down from the root by the same means.
 */
#include "ui/folder_tree.h"

#include <QHeaderView>
#include <QTimer>

#include "app/disk_browser.h"
#include "ui/theme.h"

namespace mirvo {
namespace {

// Keeps the path as the file system spells it, which need not be valid text.
struct FolderItem : QTreeWidgetItem {
    std::string name;
    std::string path;

    // The path ends in a slash at each level: the root has an empty name and becomes "/", and its
    // child "tmp" becomes "/tmp/".
    FolderItem(const std::string& parent_path, const std::string& own_name)
        : name(own_name), path(parent_path + own_name + "/") {
        setText(0, name.empty() ? "/" : QString::fromStdString(name));
        setIcon(0, art(is_archive(path) ? "archive" : "folder"));
        // Offers the expander without looking inside, which would mean reading the folder now. It
        // also marks the item as unread.
        setChildIndicatorPolicy(ShowIndicator);
    }

    void read_children() {
        // Another policy means that the children are already there, so a repeated call adds no
        // duplicates.
        if (childIndicatorPolicy() != ShowIndicator) return;
        for (const std::string& child_name : list_subfolders(path)) {
            addChild(new FolderItem(path, child_name));
        }
        // From here on the expander shows only if children were found.
        setChildIndicatorPolicy(DontShowIndicatorWhenChildless);
    }

    // Names that differ only in case belong to different folders here.
    FolderItem* child_named(std::string_view wanted) const {
        for (int index = 0; index < childCount(); ++index) {
            auto* candidate = static_cast<FolderItem*>(child(index));
            if (candidate->name == wanted) return candidate;
        }
        return nullptr;
    }
};

}  // namespace

FolderTree::FolderTree(const std::function<void(const std::string&)>& on_selected) {
    setHeaderHidden(true);
    setIndentation(14);
    setUniformRowHeights(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    addTopLevelItem(new FolderItem("", ""));
    connect(this, &QTreeWidget::itemExpanded,
            [](QTreeWidgetItem* item) { static_cast<FolderItem*>(item)->read_children(); });
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this, on_selected] {
        for (QTreeWidgetItem* item : selectedItems()) on_selected(static_cast<FolderItem*>(item)->path);
    });
}

// For "/a/b/" the loop takes "a" from 1 to 2 and "b" from 3 to 4, then stops at 5, the size, with
// b as the item to select. Without the last slash, "b" has no end and nothing is selected. For "/"
// the loop does not run and the root is selected.
void FolderTree::open_at(const std::string& folder) {
    if (!folder.starts_with('/')) return;
    auto* item = static_cast<FolderItem*>(topLevelItem(0));
    for (std::size_t start = 1; start < folder.size();) {
        // child_named() can only find children that have been read. The signal from setExpanded()
        // then calls this again without effect.
        item->read_children();
        item->setExpanded(true);
        const std::size_t end = folder.find('/', start);
        item = end == std::string::npos
                   ? nullptr
                   : item->child_named(std::string_view(folder).substr(start, end - start));
        if (!item) return;
        start = end + 1;
    }
    setCurrentItem(item);
    // The tree does not have its size yet.
    QTimer::singleShot(0, this, [this] { scrollToItem(currentItem(), PositionAtCenter); });
}

}  // namespace mirvo

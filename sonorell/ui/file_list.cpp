/*
 * Carries out the file list's actions over the abstract FileListControl: reading the rows, adding
 * files from the open dialog or from a drop, removing the selected rows, and clearing the list.
 * Each adding action first builds a NewRows. NewRows takes the comparable name of every row
 * already held, so a file that duplicates an existing row, or an earlier file in the same batch,
 * is skipped. Each action then refits the column.
 */
#include "sonorell/ui/file_list.h"

#include <set>

#include "sonorell/jobs/file_tests.h"
#include "sonorell/jobs/text_helpers.h"
#include "common/ui_texts.h"

namespace sonorell::ui {

// Copies rows 0 to RowCount() - 1 in list order.
std::vector<FileListEntry> Entries(const FileListControl& list) {
    std::vector<FileListEntry> entries;
    const int count = list.RowCount();
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) entries.push_back(list.Row(i));
    return entries;
}

namespace {

// Appends rows that name files the list does not hold yet.
class NewRows {
public:
    // The held set is filled once, from the rows present when the object is made. Rows added
    // through Append join the set too.
    NewRows(FileListControl& list, FileSystem& fs) : list_(list), fs_(fs) {
        for (const FileListEntry& e : Entries(list)) held_.insert(fs.ComparableName(e.FullPath()));
    }
    void Append(const FileListEntry& entry) {
        // insert's second is false when the comparable name is already held, so a file is appended
        // only the first time it is seen.
        if (held_.insert(fs_.ComparableName(entry.FullPath())).second) list_.AppendRow(entry);
    }

private:
    FileListControl& list_;
    FileSystem& fs_;
    std::set<std::wstring> held_;
};

}  // namespace

std::wstring AddFilesFilter() {
    const wchar_t* parts[] = {
        common::Text(common::TextId::kFilterSupported).c_str(), L"*.wav;*.flac;*.ogg;*.oga",
        common::Text(common::TextId::kFilterWave).c_str(),      L"*.wav",
        common::Text(common::TextId::kFilterFlac).c_str(),      L"*.flac",
        common::Text(common::TextId::kFilterOgg).c_str(),       L"*.ogg;*.oga",
        common::Text(common::TextId::kFilterAll).c_str(),       L"*.*",
    };
    // Parts are joined with one null character between them, each description followed by its
    // pattern, giving the dialog's five pairs in order.
    std::wstring filter;
    for (const wchar_t* part : parts) {
        if (!filter.empty()) filter += L'\0';
        filter += part;
    }
    return filter;
}

void AddChosenFiles(FileListControl& list, FileSystem& fs, const std::wstring& folder,
                    const std::vector<std::wstring>& names) {
    NewRows rows(list, fs);
    // Every chosen name shares the dialog's folder, which gets a trailing backslash.
    for (const auto& name : names) rows.Append({name, AddBackslash(folder)});
    list.FitColumn();
    const int current = list.CurrentRow();
    // Only the current row's selection is cleared; the other rows keep theirs.
    if (current >= 0) list.SetSelected(current, false);
}

void AddDroppedPaths(FileListControl& list, FileSystem& fs, const std::vector<std::wstring>& paths) {
    NewRows rows(list, fs);
    for (const auto& path : paths) {
        if (fs.IsDirectory(path)) {
            // Only files in the folder itself that match the patterns are added; names that clean
            // to empty text are skipped.
            for (const auto& name : ListFolderFiles(fs, path, kDroppedFolderPatterns)) {
                if (CleanText(name).empty()) continue;
                rows.Append({name, path + L"\\"});
            }
        } else {
            // A path that is not a folder is split into its name and its folder.
            rows.Append({FileNamePart(path, NameForm::Name), FolderOfPath(path)});
        }
    }
    list.FitColumn();
}

void RemoveSelectedRows(FileListControl& list) {
    // Walks from the last row down, so removing a row does not shift the indexes still to be
    // visited.
    for (int i = list.RowCount() - 1; i >= 0; --i) {
        if (list.IsSelected(i)) list.RemoveRow(i);
    }
    const int current = list.CurrentRow();
    if (current >= 0) list.SetSelected(current, true);
    list.FitColumn();
}

void ListKeyUp(FileListControl& list, int keyCode) {
    // Any key other than Delete (46) is ignored.
    if (keyCode != 46) return;
    RemoveSelectedRows(list);
    const int current = list.CurrentRow();
    if (current >= 0) list.SetSelected(current, true);
}

void ClearList(FileListControl& list) {
    list.RemoveAllRows();
    list.FitColumn();
}

}  // namespace sonorell::ui

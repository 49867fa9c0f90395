#include "sonorell/ui/file_list.h"

#include "sonorell/jobs/file_tests.h"
#include "sonorell/jobs/text_helpers.h"
#include "common/ui_texts.h"

namespace sonorell::ui {

std::vector<FileListEntry> Entries(const FileListControl& list) {
    std::vector<FileListEntry> entries;
    const int count = list.RowCount();
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) entries.push_back(list.Row(i));
    return entries;
}

std::wstring AddFilesFilter() {
    const wchar_t* parts[] = {
        common::Text(common::TextId::kFilterSupported).c_str(),
        L"*.wav;*.flac;*.ogg;*.oga",
        common::Text(common::TextId::kFilterWave).c_str(),
        L"*.wav",
        common::Text(common::TextId::kFilterFlac).c_str(),
        L"*.flac",
        common::Text(common::TextId::kFilterOgg).c_str(),
        L"*.ogg;*.oga",
        common::Text(common::TextId::kFilterAll).c_str(),
        L"*.*",
    };
    std::wstring filter;
    for (const wchar_t* part : parts) {
        if (!filter.empty()) filter += L'\0';
        filter += part;
    }
    return filter;
}

void AddChosenFiles(FileListControl& list, const std::wstring& folder, const std::vector<std::wstring>& names) {
    for (const auto& name : names) list.AppendRow({name, AddBackslash(folder)});
    list.FitColumn();
    const int current = list.CurrentRow();
    if (current >= 0) list.SetSelected(current, false);
}

void AddDroppedPaths(FileListControl& list, FileSystem& fs, const std::vector<std::wstring>& paths) {
    for (const auto& path : paths) {
        if (fs.IsDirectory(path)) {
            for (const auto& name : ListFolderFiles(fs, path, kDroppedFolderPatterns)) {
                if (CleanText(name).empty()) continue;
                list.AppendRow({name, path + L"\\"});
            }
        } else {
            list.AppendRow({FileNamePart(path, NameForm::Name), FolderOfPath(path)});
        }
    }
    list.FitColumn();
}

void RemoveSelectedRows(FileListControl& list) {
    for (int i = list.RowCount() - 1; i >= 0; --i) {
        if (list.IsSelected(i)) list.RemoveRow(i);
    }
    const int current = list.CurrentRow();
    if (current >= 0) list.SetSelected(current, true);
    list.FitColumn();
}

void ListKeyUp(FileListControl& list, int keyCode) {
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

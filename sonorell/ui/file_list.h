// The file list's actions (add through the dialog, drop, remove, the
// Delete key, clear) over an abstract list control, so that the rules can
// be tried without the window system.
#pragma once

#include <string>
#include <vector>

#include "sonorell/jobs/job_environment.h"
#include "sonorell/jobs/job_records.h"

namespace sonorell::ui {

// A report-view list whose rows are file entries: the text is the name,
// the hidden tag the folder.
class FileListControl {
public:
    virtual ~FileListControl() = default;
    virtual int RowCount() const = 0;
    virtual FileListEntry Row(int index) const = 0;
    virtual void AppendRow(const FileListEntry& entry) = 0;
    virtual void RemoveRow(int index) = 0;
    virtual void RemoveAllRows() = 0;
    virtual bool IsSelected(int index) const = 0;
    virtual void SetSelected(int index, bool selected) = 0;
    // The row that carries the focus mark, or -1.
    virtual int CurrentRow() const = 0;
    // Fits the last column to the list's width.
    virtual void FitColumn() = 0;
};

// The rows in list order, as the jobs read them.
std::vector<FileListEntry> Entries(const FileListControl& list);

// The open dialog's filter: five description and pattern pairs.
std::wstring AddFilesFilter();

// The list keeps one row per file: a file that a row names already (as
// Windows compares names: capitals folded, a short 8.3 name the same as
// its long one) is not added again, silently.

// Appends what the open dialog returned (its folder and names), fits the
// column and clears the selection mark of the current row.
void AddChosenFiles(FileListControl& list, FileSystem& fs, const std::wstring& folder,
                    const std::vector<std::wstring>& names);

// The files a dropped folder adds, pattern by pattern: FLAC, WAV, then Ogg
// (".oga" is what flac names the Ogg-FLAC files it names itself).
inline const std::wstring kDroppedFolderPatterns = L"*.flac;*.wav;*.ogg;*.oga";

// Appends dropped paths in the order given: a folder adds its FLAC, WAV and
// Ogg files (in that order, no sub-folders), anything else adds itself.
void AddDroppedPaths(FileListControl& list, FileSystem& fs, const std::vector<std::wstring>& paths);

// Removes every selected row, then selects the current row.
void RemoveSelectedRows(FileListControl& list);

// A key released in the list: Delete (46) removes the selected rows.
void ListKeyUp(FileListControl& list, int keyCode);

void ClearList(FileListControl& list);

}  // namespace sonorell::ui

#include "checkwyn/run/run_collection.h"

bool CollectForStart(const IFileSystem& fs, const std::string& folderText, CVerifyRun& run)
{
    if (folderText.empty() || run.IsBusy())
        return false;
    run.ClearPaths();
    ScanFolder(fs, folderText, [&](const std::string& path) { run.AppendPath(path); });
    return run.StartRun();
}

bool CollectCommandLine(const IFileSystem& fs, const std::vector<std::string>& paths, CVerifyRun& run,
                        std::vector<std::string>& complaints)
{
    complaints.clear();
    if (paths.empty() || run.IsBusy())
        return false;
    run.ClearPaths();
    for (const std::string& path : paths) {
        const std::string complaint = NothingToCheckText(fs, path);
        if (!complaint.empty())
            complaints.push_back(complaint);
        else
            CollectPath(fs, path, [&](const std::string& found) { run.AppendPath(found); });
    }
    return run.PathCount() > 0 && run.StartRun();
}

bool CollectDrop(const IFileSystem& fs, const std::vector<std::string>& names, CVerifyRun& run)
{
    if (!run.IsBusy())
        run.ClearPaths();
    // Each path joins the list as soon as it is found, so a running worker
    // can still reach it.
    for (const std::string& name : names)
        CollectPath(fs, name, [&](const std::string& path) { run.AppendPath(path); });
    return run.PathCount() > 0 && !run.IsBusy() && run.StartRun();
}

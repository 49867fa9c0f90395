#include "checkwyn/engine/run_collection.h"

#include <algorithm>

bool CollectForStart(const IFileSystem& fs, const std::string& folderText, CVerifyRun& run)
{
    if (folderText.empty() || run.IsBusy())
        return false;
    run.ClearPaths();
    ScanFolder(fs, folderText, [&](const std::string& path) { run.AppendPath(path); });
    return run.StartRun();
}

bool CollectCommandLine(const IFileSystem& fs, const std::string& cmdLine, CVerifyRun& run, std::string& complaint)
{
    complaint.clear();
    if (cmdLine.empty() || run.IsBusy())
        return false;
    std::string path = cmdLine;
    path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
    if (path.empty())
        return false;
    complaint = NothingToCheckText(fs, path);
    if (!complaint.empty())
        return false;
    run.ClearPaths();
    CollectPath(fs, path, [&](const std::string& found) { run.AppendPath(found); });
    // A folder without FLAC files starts nothing, as before.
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

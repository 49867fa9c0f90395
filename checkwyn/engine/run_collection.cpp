#include "checkwyn/engine/run_collection.h"

bool CollectForStart(const IFileSystem& fs, const std::string& folderText, CVerifyRun& run)
{
    if (folderText.empty() || run.IsBusy())
        return false;
    run.ClearPaths();
    ScanFolder(fs, folderText, [&](const std::string& path) { run.AppendPath(path); });
    return run.StartRun();
}

bool CollectCommandLine(const IFileSystem& fs, const std::string& cmdLine, CVerifyRun& run)
{
    if (cmdLine.empty())
        return false;
    CollectFromCommandLine(fs, cmdLine, [&](const std::string& path) { run.AppendPath(path); });
    return run.PathCount() > 0 && !run.IsBusy() && run.StartRun();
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

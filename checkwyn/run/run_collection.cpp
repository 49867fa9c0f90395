/*
 * Fills a CVerifyRun's path list from named files and folders, coming from the window's folder
 * field, the command line or dropped names. Each way clears the list when the run is idle,
 * collects through CollectNamed, and records the collection's scope.
 */
#include "checkwyn/run/run_collection.h"

#include "checkwyn/core/path_identity.h"

bool CollectForStart(const IFileSystem& fs, const std::string& folderText, CVerifyRun& run)
{
    // Nothing happens while busy or with no text; false also comes back when StartRun refuses.
    if (folderText.empty() || run.IsBusy())
        return false;
    run.ClearPaths();
    CollectionScope scope;
    CollectNamed(
        fs, folderText, [&](const std::string& path, const FileStamp& stamp) { run.AppendPath(path, stamp); }, scope);
    run.SetScope(scope);
    return run.StartRun();
}

bool CollectCommandLine(const IFileSystem& fs, const std::vector<std::string>& paths, CVerifyRun& run,
                        std::vector<std::string>& complaints)
{
    complaints.clear();
    if (paths.empty() || run.IsBusy())
        return false;
    run.ClearPaths();
    CollectionScope scope;
    // DistinctNames compares the file system's identities, so one file named twice is collected
    // once.
    for (const std::string& path : DistinctNames(paths, [&](const std::string& p) { return fs.IdentityOf(p); })) {
        const std::string complaint = NothingToCheckText(fs, path);
        if (!complaint.empty())
            complaints.push_back(complaint);
        CollectNamed(
            fs, path, [&](const std::string& found, const FileStamp& stamp) { run.AppendPath(found, stamp); }, scope);
    }
    run.SetScope(scope);
    // True even with no files found, as long as a folder was named.
    return run.PathCount() > 0 || !scope.folders.empty();
}

bool CollectDrop(const IFileSystem& fs, const std::vector<std::string>& names, CVerifyRun& run)
{
    // The busy state is read once, so the whole drop is handled either as a new list or as
    // additions.
    const bool bIdle = !run.IsBusy();
    if (bIdle)
        run.ClearPaths();
    // Each path joins the list as soon as it is found, so a running worker
    // can still reach it; during a run, a file the run holds already is
    // not added again.
    CollectionScope scope;
    for (const std::string& name : DistinctNames(names, [&](const std::string& p) { return fs.IdentityOf(p); }))
        CollectNamed(
            fs, name,
            [&](const std::string& path, const FileStamp& stamp) {
                if (bIdle)
                    run.AppendPath(path, stamp);
                else
                    run.AppendPathIfNew(path, stamp);
            },
            scope);
    // The scope is set only when the drop made a new list; a run in progress keeps its own.
    if (bIdle)
        run.SetScope(scope);
    // The run starts only when it is idle now and has paths.
    return run.PathCount() > 0 && !run.IsBusy() && run.StartRun();
}

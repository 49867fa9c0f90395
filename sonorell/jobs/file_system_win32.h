/*
 * Puts the FileSystem seam on the wide Win32 calls, so that names outside the ANSI code page keep
 * their exact form.
 */
#pragma once

#include "sonorell/jobs/job_environment.h"

namespace sonorell {

// The jobs' file-system seam on the Windows calls.
class Win32FileSystem : public FileSystem {
public:
    // Hidden and system files do not count here, unlike in FileIsThere.
    bool IsPlainFile(const std::wstring& path) override;
    bool FileIsThere(const std::wstring& path) override;
    bool IsDirectory(const std::wstring& path) override;
    std::vector<FoundEntry> Find(const std::wstring& pattern) override;
    bool MakeSureDirectoryPathExists(const std::wstring& path) override;
    bool ReadFileBytes(const std::wstring& path, std::uint64_t offset, std::size_t size, std::string& bytes) override;
    std::wstring ComparableName(const std::wstring& path) override;
};

}  // namespace sonorell

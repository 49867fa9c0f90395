// Helpers for the Windows-side tests of the jobs: scratch folders, files,
// WAV fixtures and the records of the stand-in tools.
#pragma once

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "common/text_convert.h"

namespace sonorell::testing {

// A path from the environment: Unix paths (as the test scripts pass them)
// are reached through Wine's Z: drive.
inline std::wstring EnvPath(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return {};
    std::wstring path = common::Utf8ToWide(value);
    if (path[0] == L'/') {
        for (auto& c : path)
            if (c == L'/') c = L'\\';
        path = L"Z:" + path;
    }
    return path;
}

inline std::wstring TempDir() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    return std::wstring(buffer, n);
}

// Deletes a folder tree (for scratch folders only).
inline void RemoveTree(const std::wstring& dir) {
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &data);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = data.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = dir + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(path);
            } else {
                SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(h, &data));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

// A fresh, empty folder (no trailing backslash).
inline std::wstring FreshDir(const std::wstring& path) {
    RemoveTree(path);
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
}

inline std::string ReadBytes(const std::wstring& path) {
    HANDLE h =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string data;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof(buffer), &got, nullptr) && got > 0) data.append(buffer, got);
    CloseHandle(h);
    return data;
}

inline bool WriteBytes(const std::wstring& path, const std::string& data) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    CloseHandle(h);
    return ok && written == data.size();
}

inline bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline bool CopyTo(const std::wstring& from, const std::wstring& to) {
    return CopyFileW(from.c_str(), to.c_str(), FALSE) != 0;
}

// A canonical 16-bit stereo 44.1 kHz WAV file of a tone; `seed` varies the
// audio so that every fixture is different.
inline std::string MakeWav(int frames, int seed) {
    auto put32 = [](std::string& s, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto put16 = [](std::string& s, std::uint16_t v) {
        s += static_cast<char>(v & 0xff);
        s += static_cast<char>(v >> 8);
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames) * 4;
    std::string s = "RIFF";
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, 2);
    put32(s, 44100);
    put32(s, 44100 * 4);
    put16(s, 4);
    put16(s, 16);
    s += "data";
    put32(s, dataBytes);
    for (int i = 0; i < frames; ++i) {
        const double t = i / 44100.0;
        const auto l = static_cast<std::int16_t>(8000 * std::sin(2 * 3.14159265 * (220 + 40 * seed) * t));
        const auto r = static_cast<std::int16_t>(6000 * std::sin(2 * 3.14159265 * (330 + 25 * seed) * t));
        put16(s, static_cast<std::uint16_t>(l));
        put16(s, static_cast<std::uint16_t>(r));
    }
    return s;
}

// The calls a stand-in tool recorded: one list of arguments per call.
inline std::vector<std::vector<std::wstring>> ReadRecord(const std::wstring& path) {
    std::vector<std::vector<std::wstring>> calls;
    std::istringstream in(ReadBytes(path));
    std::vector<std::wstring> current;
    std::string line;
    while (std::getline(in, line)) {
        if (line == "--end--") {
            calls.push_back(current);
            current.clear();
        } else {
            current.push_back(common::Utf8ToWide(line));
        }
    }
    return calls;
}

}  // namespace sonorell::testing

// What a Sonorell script and runparts.exe agree on. Sonorell writes its
// per-file script in this shape (sonorell/jobs/file_parts.cpp); runparts
// reads the part names from it and runs its parts (part_names.cpp,
// command_line.cpp, worker_launcher_win32.cpp). A change here changes both.
//
//   go.bat                        the script, in Sonorell's program folder
//   if "%~1"=="sonorell-worker" goto sonorell_worker
//   runparts --jobs N --parts K go.bat
//   ...
//   :sonorell_worker              a worker: "cmd /v:off /d /c go.bat sonorell-worker MARK"
//   set /p SONORELL_PART=         the part's number, from runparts on the worker's input
//   ... call :sonorell_part_%SONORELL_PART%
//   echo %~2 %errorlevel%         the end mark: MARK, a space, the part's exit code
//   :sonorell_part_1
//   rem sonorell-file "NAME"      the file the part works on, for the list of failures
//
// After each part's output (and in a script without parts, after each
// file's lines) comes the same line of dashes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace runparts {

// The name Sonorell gives its per-file script in its program folder.
inline constexpr std::wstring_view kScriptName = L"go.bat";

// The first argument that sends a call of the script to the workers' loop.
inline constexpr std::wstring_view kWorkerArgument = L"sonorell-worker";

// The label of the workers' loop (without its ':').
inline constexpr std::wstring_view kWorkerLabel = L"sonorell_worker";

// A part's label is this and its number, 1 for the first part.
inline constexpr std::wstring_view kPartLabel = L":sonorell_part_";

// The remark on the line after a part's label, followed by the file's
// name in quotes, written as the script writes any name.
inline constexpr std::wstring_view kFileRemark = L"rem sonorell-file ";

// A run's end mark is this and 32 hexadecimal digits, new for each run; a
// worker gets it as its second argument and writes it, a space and the
// part's exit code on a line of its own after each part.
inline constexpr std::wstring_view kEndMarkPrefix = L"sonorell-part-end-";

// The switches a worker's cmd gets before the script's name: "/v:off" so
// that a registry setting that turns delayed expansion on for every cmd
// cannot make it expand !...! in the script's names, "/d" so that no
// AutoRun command runs first.
inline constexpr std::wstring_view kWorkerSwitches = L"/v:off /d /c";

// A worker's arguments after the interpreter: the switches, the script's
// name, kWorkerArgument as the script's first argument and the run's end
// mark as its second.
inline std::wstring WorkerArguments(std::wstring_view script, std::wstring_view mark) {
    return std::wstring(kWorkerSwitches) + L" " + std::wstring(script) + L" " + std::wstring(kWorkerArgument) + L" " +
           std::wstring(mark);
}

// runparts hands a worker its next part as the part's number and a line
// end on the worker's standard input; the end of that input ends it.
inline constexpr std::wstring_view kPartVariable = L"SONORELL_PART";
inline std::string PartRequest(std::size_t part) {
    return std::to_string(part) + "\r\n";
}

// The workers' loop in the script: reads a part's number (PartRequest)
// into kPartVariable, leaves at the end of its input, calls that part, and
// writes the end mark (its second argument), a space and the part's exit
// code.
inline std::vector<std::wstring> WorkerLoopLines() {
    const std::wstring part(kPartVariable), loop(kWorkerLabel);
    return {L":" + loop,
            L"set " + part + L"=",
            L"set /p " + part + L"=",
            L"if not defined " + part + L" exit /b 0",
            L"call " + std::wstring(kPartLabel) + L"%" + part + L"%",
            L"echo %~2 %errorlevel%",
            L"goto " + loop};
}

// The line that stands after each part's output.
inline constexpr std::size_t kSeparatorWidth = 79;
inline std::wstring SeparatorDashes() {
    return std::wstring(kSeparatorWidth, L'-');
}

inline std::wstring PartLabel(std::size_t part) {
    return std::wstring(kPartLabel) + std::to_wstring(part);
}

}  // namespace runparts

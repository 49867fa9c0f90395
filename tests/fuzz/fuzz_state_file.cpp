// Any bytes as Sonorell's state file: both windows are restored from it,
// single values and flags are read and converted, and then the main window
// is saved and restored again. Besides not crashing, a value written must
// read back, and the saved geometry and slider must come back as saved.
#include "sonorell/state/form_state.h"
#include "sonorell/state/ini_access.h"
#include "sonorell/state/ini_file_profile.h"
#include "sonorell/state/state_environment.h"
#include "sonorell/state/utf8_code_page.h"
#include "sonorell/state/value_text.h"
#include "tests/sonorell/state/test_model.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace sonorell::state;
using namespace sonorell::state::testing;

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::filesystem::path f = base / ("sonorell-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

[[noreturn]] void Finding(const char* what) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
}

struct Geometry {
    float left, top, width, height;
    double slider;
    bool operator==(const Geometry& o) const {
        return left == o.left && top == o.top && width == o.width && height == o.height && slider == o.slider;
    }
};

Geometry GeometryOf(TestWindow& w) {
    return {w.left, w.top, w.width, w.height, w[L"Slider1"].properties.Number(L"Value")};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = Folder() / "Sonorell.ini";
    if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }

    IniFileProfile profile;
    Utf8CodePage codePage;
    FixedStateEnvironment environment(Folder().wstring(), L"Sonorell");
    IniAccess ini(profile, codePage, environment);

    auto main = MakeMainWindowModel();
    auto tag = MakeTagDialogModel();
    RestoreFormState(ini, *main, L"", false);
    RestoreFormState(ini, *tag, L"", false);

    // Single reads and the conversions the store and the windows use.
    for (const wchar_t* key : {L"frmMain.Left", L"frmMain.Tag", L"frmMain.WindowState"}) {
        const std::wstring text = ini.ReadIniValue(kFormDataSection, key, L"");
        // At most one character per byte read (bytes that are no character
        // become one replacement character each).
        if (text.size() > kLongestReadUnits - 1) Finding("a value read longer than the read buffer");
        (void)TextToInt16(text, L'.');
        (void)TextToInt16(text, L',');
        (void)TextToBoolean(text, L'.');
        (void)FlagFromText(text);
    }
    (void)ini.ReadIniFlag(kControlDataSection, L"frmMain.chkOgg.Value", ini.StateFilePath());

    // A value written reads back, whatever else the file holds.
    ini.WriteIniValue(kControlDataSection, L"frmTag.chkCaps.Value", std::int32_t{-12345}, L"");
    if (ini.ReadIniValue(kControlDataSection, L"frmTag.chkCaps.Value", L"") != L"-12345")
        Finding("a written value does not read back");

    // Save and restore: the geometry and the slider come back as saved.
    SaveFormState(ini, *main, L"", true);
    auto again = MakeMainWindowModel();
    RestoreFormState(ini, *again, L"", false);
    if (!(GeometryOf(*again) == GeometryOf(*main))) Finding("the saved geometry does not restore");
    return 0;
}

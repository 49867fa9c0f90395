// The base window's routing of notifications: by the sending window, so a
// tooltip's notification (whose idFrom is a tool's window handle) never
// reaches a control whose id happens to match.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "sonorell/ui/form_window_win32.h"
#include "tests/sonorell/ui/ui_fixture_win32.h"

namespace sonorell::testing {
namespace {

class ProbeControl : public ui::UiControl {
public:
    ProbeControl() : UiControl(L"lblProbe", L"Label") {}
    LRESULT OnNotify(NMHDR* header) override {
        codes.push_back(header->code);
        return 0;
    }
    std::vector<UINT> codes;
};

class ProbeForm : public ui::FormWindow {
public:
    ProbeForm() : FormWindow(L"frmProbe") { id = Register(probe); }
    bool Load() {
        if (!CreateForm(L"probe", WS_OVERLAPPEDWINDOW, 0, 3000, 2000, nullptr)) return false;
        probe.Create(hwnd(), L"STATIC", L"probe", SS_NOTIFY, 0, {100, 100, 1500, 300}, id);
        AddTooltip(probe.hwnd(), L"a tip");
        return probe.hwnd() != nullptr;
    }
    ProbeControl probe;
    int id = 0;
};

class FormWindowTest : public UiTest {};

TEST_F(FormWindowTest, NotificationsReachTheControlThatSentThemOnly) {
    ProbeForm form;
    ASSERT_TRUE(form.Load());
    ASSERT_NE(form.TooltipWindow(), nullptr);
    struct Case {
        const char* what;
        HWND from;
        UINT_PTR idFrom;
        UINT code;
        bool reaches;
    };
    const Case cases[] = {
        {"the control's own notification", form.probe.hwnd(), static_cast<UINT_PTR>(form.id), NM_CLICK, true},
        // A tooltip's tool registered by window handle: idFrom is that
        // handle, here one whose value equals the control's id.
        {"tooltip, handle equal to the id", form.TooltipWindow(), static_cast<UINT_PTR>(form.id), TTN_SHOW, false},
        // A handle whose low 32 bits equal the id (narrowed to int it matched).
        {"tooltip, handle wider than int", form.TooltipWindow(),
         static_cast<UINT_PTR>(form.id) + (sizeof(UINT_PTR) > 4 ? (static_cast<UINT_PTR>(1) << 32) : 0), TTN_POP,
         false},
        {"no sender", nullptr, static_cast<UINT_PTR>(form.id), NM_CLICK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.probe.codes.clear();
        NMHDR header{c.from, c.idFrom, c.code};
        SendMessageW(form.hwnd(), WM_NOTIFY, c.idFrom, reinterpret_cast<LPARAM>(&header));
        EXPECT_EQ(form.probe.codes.size(), c.reaches ? 1u : 0u);
    }
    form.Destroy();
    Pump();
}

}  // namespace
}  // namespace sonorell::testing

#include "sonorell/jobs/run_script.h"
#include "common/ui_texts.h"

namespace sonorell {

JobOutcome Refuse(JobUi& ui, const std::wstring& message) {
    ui.ShowMessage(message);
    return JobOutcome::Refused(message);
}

std::wstring ScriptStillRunningMessage(const std::wstring& path) {
    return common::Text(common::TextId::kScriptStillRunning) + L"\r\n" + path;
}

std::wstring ScriptNotWrittenMessage(const std::wstring& path) {
    return common::Text(common::TextId::kScriptNotWritten) + L"\r\n" + path;
}

std::wstring ScriptNotStartedMessage(const std::wstring& path) {
    return common::Text(common::TextId::kScriptNotStarted) + L"\r\n" + path;
}

JobOutcome RunScript(const std::wstring& text, const std::wstring& path, ShowState show, JobServices& services) {
    if (services.scripts.IsScriptRunning(path)) return Refuse(services.ui, ScriptStillRunningMessage(path));
    if (!services.scripts.WriteTextFile(text, path, false)) return Refuse(services.ui, ScriptNotWrittenMessage(path));
    if (!services.scripts.StartScript(path, show)) return Refuse(services.ui, ScriptNotStartedMessage(path));
    services.ui.FocusFileList();
    return JobOutcome::Started();
}

}  // namespace sonorell

/*
 * Writes a job's script to its path and starts it, turning each failure into a shown refusal. A
 * script with variables gets a job id computed from its text and variables, a check for that id
 * added to the text, and the id passed as one more variable at start.
 */
#include "sonorell/jobs/run_script.h"
#include "common/ui_texts.h"

namespace sonorell {

// Shows the message and also returns it in the outcome, so a caller informs the user and reports
// the refusal in one return.
JobOutcome Refuse(JobUi& ui, const std::wstring& message) {
    ui.ShowMessage(message);
    return JobOutcome::Refused(message);
}

std::wstring ScriptStillRunningMessage(const std::wstring& path) {
    return common::TextAndPath(common::TextId::kScriptStillRunning, path);
}

std::wstring ScriptNotWrittenMessage(const std::wstring& path) {
    return common::TextAndPath(common::TextId::kScriptNotWritten, path);
}

std::wstring ScriptNotStartedMessage(const std::wstring& path) {
    return common::TextAndPath(common::TextId::kScriptNotStarted, path);
}

JobOutcome RunScript(const std::wstring& text, const std::wstring& path, ShowState show, JobServices& services,
                     const ScriptValues* values) {
    std::wstring script = text;
    std::vector<ScriptVariable> variables;
    if (values && !values->Variables().empty()) {
        variables = values->Variables();
        const std::wstring id = ScriptJobId(text, variables);
        script = WithJobCheck(text, id);
        variables.push_back({kJobIdVariable, id});
    }
    // The running check comes before writing, so a script still in use is never overwritten.
    if (services.scripts.IsScriptRunning(path)) return Refuse(services.ui, ScriptStillRunningMessage(path));
    if (!services.scripts.WriteTextFile(script, path, false)) return Refuse(services.ui, ScriptNotWrittenMessage(path));
    if (!services.scripts.StartScript(path, show, variables)) return Refuse(services.ui, ScriptNotStartedMessage(path));
    services.ui.FocusFileList();
    return JobOutcome::Started();
}

}  // namespace sonorell

// The INI implementations that the contract tests run against: our own
// everywhere, and in the Windows builds the system's private-profile calls
// too, each with the code page it is used with.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sonorell/state/code_page.h"
#include "sonorell/state/private_profile.h"

namespace sonorell::state::testing {

struct Backend {
    std::string name;
    std::function<std::unique_ptr<PrivateProfile>()> makeProfile;
    std::function<std::unique_ptr<CodePage>()> makeCodePage;
};

std::vector<Backend> Backends();

}  // namespace sonorell::state::testing

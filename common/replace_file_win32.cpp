#include "common/replace_file.h"

#include <windows.h>

#include "common/system_message_win32.h"
#include "common/text_convert.h"

namespace common {

bool ReplaceWithTemporary(const std::wstring& temporary, const std::wstring& target, std::string& error) {
    if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    error = SystemMessageUtf8(GetLastError());
    return false;
}

bool ReplaceWithTemporary(const std::string& temporary, const std::string& target, std::string& error) {
    return ReplaceWithTemporary(Utf8ToWide(temporary), Utf8ToWide(target), error);
}

}  // namespace common

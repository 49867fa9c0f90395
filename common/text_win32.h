// UTF-8 (the core's text) to and from UTF-16 (the wide Windows calls).
#pragma once

#include <string>

std::wstring Utf8ToWide(const std::string& text);
std::string WideToUtf8(const std::wstring& text);

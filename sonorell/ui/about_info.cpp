#include "sonorell/ui/about_info.h"

namespace sonorell::ui {

std::wstring SettingsNotSavedMessage(const std::wstring& file) {
    return L"无法保存设置，下次启动时将丢失。请检查程序文件夹是否可写:\r\n" + file;
}

std::wstring WindowFailedMessage(const std::wstring& window, unsigned long error) {
    return L"无法创建窗口“" + window + L"”(错误 " + std::to_wstring(error) + L")。Sonorell 将退出。";
}

std::wstring VersionLine(unsigned major, unsigned minor, unsigned revision) {
    return L"version " + std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." + std::to_wstring(revision) +
           L" Vantor edition";
}

const AboutInfo& About() {
    static const AboutInfo info{
        {L"Sonorell 团队", L"访问 Sonorell 团队的网站", L"https://sonorell.example.org/"},
        {L"team@sonorell.example.org", L"给 Sonorell 团队写信", L"mailto:team@sonorell.example.org"},
        {L"Tag.exe 作者", L"访问 Tag.exe 作者的网站", L"https://tagtool.example.org/"},
        L"访问 FLAC 网址",
        L"https://xiph.org/flac/",
    };
    return info;
}

}  // namespace sonorell::ui

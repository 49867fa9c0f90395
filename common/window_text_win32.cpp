/*
 * Reads a window's text by asking for its length first, then sizing the buffer one larger for the
 * terminating null.
 */
#include "common/window_text_win32.h"

namespace common {

std::wstring WindowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

}  // namespace common

#pragma once
// The window procedure of a class whose object is its window's: the object given at creation
// is kept with the window, handles its messages (its Handle), and lets go of the window's
// handle once the window is gone.
#include <windows.h>

namespace zelview::win32 {

template <class T>
LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<T*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_hwnd = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<T*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_NCDESTROY && self) {
        self->m_hwnd = nullptr;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self = nullptr;
    }
    return self ? self->Handle(msg, wParam, lParam) : ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace zelview::win32

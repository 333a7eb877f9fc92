#pragma once
// A folder watched on a thread of its own: each change the system notices in it (a file
// written, resized, named or renamed) is posted to a window as a message, one at a time until
// the window has taken it, so that the window learns of another program's write at once,
// without a timer that looks.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "zelview/win32/Scoped.h"

namespace zelview::win32 {

class CFolderWatch {
public:
    CFolderWatch() = default;
    ~CFolderWatch() { Stop(); }
    CFolderWatch(const CFolderWatch&) = delete;
    CFolderWatch& operator=(const CFolderWatch&) = delete;

    // Watches `folder` (another watch stops first): a change posts `message` with `id` as its
    // wParam to `window`. False when the system gives no notification for the folder.
    bool Start(const std::wstring& folder, HWND window, UINT message, WPARAM id);
    void Stop();
    bool Watching() const { return m_thread.joinable(); }
    // The window has taken the message: the next change posts another.
    void Taken() { m_posted = false; }

private:
    void Run();

    CScopedChange m_change;
    CScopedHandle m_stop;  // an event the thread waits on beside the change
    std::thread m_thread;
    HWND m_window = nullptr;
    UINT m_message = 0;
    WPARAM m_id = 0;
    std::atomic<bool> m_posted{false};
};

}  // namespace zelview::win32

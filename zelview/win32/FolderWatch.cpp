/*
 * Waits on one thread for either a change in a folder or a stop event, and posts a message to the
 * window unless an earlier one is still untaken. Start creates both handles before the thread runs
 * and Stop joins the thread before closing them. The atomic m_posted is what the two threads
 * share.
 */
#include "zelview/win32/FolderWatch.h"

namespace zelview::win32 {

bool CFolderWatch::Start(const std::wstring& folder, HWND window, UINT message, WPARAM id) {
    Stop();
    m_change.Reset(::FindFirstChangeNotificationW(folder.c_str(), FALSE,
                                                  FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE));
    m_stop.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_change.Valid() || !m_stop.Valid()) {
        m_change.Reset();
        m_stop.Reset();
        return false;
    }
    m_window = window;
    m_message = message;
    m_id = id;
    m_posted = false;
    m_thread = std::thread(&CFolderWatch::Run, this);
    return true;
}

void CFolderWatch::Stop() {
    if (m_thread.joinable()) {
        ::SetEvent(m_stop);
        m_thread.join();
    }
    m_change.Reset();
    m_stop.Reset();
}

void CFolderWatch::Run() {
    const HANDLE waits[] = {m_stop.Get(), m_change.Get()};
    for (;;) {
        const DWORD woke = ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
        // The stop event comes first in the array, so it wins when both are signalled.
        if (woke != WAIT_OBJECT_0 + 1) return;  // stopped, or the wait failed
        if (!m_posted.exchange(true)) ::PostMessageW(m_window, m_message, m_id, 0);
        if (!::FindNextChangeNotification(m_change)) return;
    }
}

}  // namespace zelview::win32

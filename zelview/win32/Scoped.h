#pragma once
// Owners of the system's handles and GDI objects: each frees its one object when it goes, or
// when it is given another, so that no way out of a function forgets one. A kind of handle
// is a traits struct: its type, the value that is none, and how it is freed.
#include <windows.h>

#include <utility>

namespace zelview::win32 {

template <class Traits>
class CScoped {
public:
    using Type = typename Traits::Type;
    CScoped() = default;
    explicit CScoped(Type h) : m_h(h) {}
    ~CScoped() { Reset(); }
    CScoped(CScoped&& other) noexcept : m_h(std::exchange(other.m_h, Traits::None())) {}
    CScoped& operator=(CScoped&& other) noexcept {
        if (this != &other) Reset(std::exchange(other.m_h, Traits::None()));
        return *this;
    }
    CScoped(const CScoped&) = delete;
    CScoped& operator=(const CScoped&) = delete;

    Type Get() const { return m_h; }
    // As the handle itself, to pass to the system's calls.
    operator Type() const { return m_h; }
    bool Valid() const { return m_h != Traits::None(); }
    // Frees the one held, and holds `h` from now on.
    void Reset(Type h = Traits::None()) {
        if (m_h != Traits::None()) Traits::Free(m_h);
        m_h = h;
    }
    // The handle given up, to an owner that frees it (the clipboard).
    Type Release() { return std::exchange(m_h, Traits::None()); }

private:
    Type m_h = Traits::None();
};

struct HandleTraits {
    using Type = HANDLE;
    static Type None() { return nullptr; }
    static void Free(Type h) { ::CloseHandle(h); }
};
// FindFirstChangeNotification's: none is INVALID_HANDLE_VALUE.
struct ChangeTraits {
    using Type = HANDLE;
    static Type None() { return INVALID_HANDLE_VALUE; }
    static void Free(Type h) { ::FindCloseChangeNotification(h); }
};
template <class Gdi>
struct GdiTraits {
    using Type = Gdi;
    static Type None() { return nullptr; }
    static void Free(Type h) { ::DeleteObject(h); }
};
// A memory DC of CreateCompatibleDC.
struct MemoryDcTraits {
    using Type = HDC;
    static Type None() { return nullptr; }
    static void Free(Type h) { ::DeleteDC(h); }
};
struct MenuTraits {
    using Type = HMENU;
    static Type None() { return nullptr; }
    static void Free(Type h) { ::DestroyMenu(h); }
};
struct AccelTraits {
    using Type = HACCEL;
    static Type None() { return nullptr; }
    static void Free(Type h) { ::DestroyAcceleratorTable(h); }
};
// A cursor of CreateIconIndirect's.
struct CursorTraits {
    using Type = HCURSOR;
    static Type None() { return nullptr; }
    static void Free(Type h) { ::DestroyCursor(h); }
};
struct GlobalTraits {
    using Type = HGLOBAL;
    static Type None() { return nullptr; }
    static void Free(Type h) { ::GlobalFree(h); }
};

using CScopedHandle = CScoped<HandleTraits>;
using CScopedChange = CScoped<ChangeTraits>;
using CScopedBrush = CScoped<GdiTraits<HBRUSH>>;
using CScopedPen = CScoped<GdiTraits<HPEN>>;
using CScopedFont = CScoped<GdiTraits<HFONT>>;
using CScopedBitmap = CScoped<GdiTraits<HBITMAP>>;
using CScopedMemoryDc = CScoped<MemoryDcTraits>;
using CScopedMenu = CScoped<MenuTraits>;
using CScopedAccel = CScoped<AccelTraits>;
using CScopedGlobal = CScoped<GlobalTraits>;
using CScopedCursor = CScoped<CursorTraits>;

// A GDI object selected into a DC for as long as it lives; the one before it selected again.
class CSelected {
public:
    CSelected(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(::SelectObject(dc, object)) {}
    ~CSelected() { ::SelectObject(m_dc, m_old); }
    CSelected(const CSelected&) = delete;
    CSelected& operator=(const CSelected&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// The clipboard open for as long as it lives (Opened: whether it could be).
class CClipboardOpen {
public:
    explicit CClipboardOpen(HWND owner) : m_open(::OpenClipboard(owner) != FALSE) {}
    ~CClipboardOpen() {
        if (m_open) ::CloseClipboard();
    }
    CClipboardOpen(const CClipboardOpen&) = delete;
    CClipboardOpen& operator=(const CClipboardOpen&) = delete;
    bool Opened() const { return m_open; }

private:
    bool m_open;
};

// A global memory block locked for as long as it lives.
template <class T>
class CLocked {
public:
    explicit CLocked(HGLOBAL memory) : m_memory(memory), m_bytes(memory ? static_cast<T*>(::GlobalLock(memory)) : nullptr) {}
    ~CLocked() {
        if (m_bytes) ::GlobalUnlock(m_memory);
    }
    CLocked(const CLocked&) = delete;
    CLocked& operator=(const CLocked&) = delete;
    T* Get() const { return m_bytes; }

private:
    HGLOBAL m_memory;
    T* m_bytes;
};

}  // namespace zelview::win32

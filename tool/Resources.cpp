#include "tool/Resources.h"

#include <array>
#include <cstdlib>

namespace tool {

platform::DialogTemplate MakeAboutTemplate(const ToolResources& r) {
    using platform::ControlKind;
    platform::DialogTemplate t;
    t.id = IDD_ABOUTBOX;
    t.caption = r.aboutCaption;
    t.cx = 235;
    t.cy = 55;
    t.controls = {
        {platform::kStaticId, ControlKind::Icon, "", 11, 17, 20, 20, platform::kStyleNone, 0},
        {platform::kStaticId, ControlKind::Static, r.aboutText, 40, 10, 119, 8, platform::kStyleNone, 0},
        {platform::IDOK, ControlKind::DefPushButton, "OK", 178, 7, 50, 14, platform::kTabStop | platform::kGroup, 0},
    };
    return t;
}

namespace {

// The 16 colours of the icon.
constexpr std::array<std::uint32_t, 16> kPalette = {
    0xFF000000, 0xFF000080, 0xFF008000, 0xFF008080, 0xFF800000, 0xFF800080, 0xFF808000, 0xFFC0C0C0,
    0xFF808080, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF, 0xFFFF0000, 0xFFFF00FF, 0xFFFFFF00, 0xFFFFFFFF,
};
enum Colour : std::uint8_t { Black = 0, Navy = 1, Green = 2, Silver = 7, Gray = 8, Blue = 9, Lime = 10, Red = 12,
                      Yellow = 14, White = 15 };

// A bank of pictures: two cards stacked behind a front card that shows a small sprite of a
// landscape, drawn on a 32-unit grid and scaled to the icon's size.
}  // namespace

platform::IconImage DrawToolIcon(int size) {
    platform::IconImage img{size, std::vector<std::uint32_t>(static_cast<std::size_t>(size * size), 0)};
    auto px = [&](int x, int y, std::uint8_t c) {
        if (x >= 0 && y >= 0 && x < size && y < size)
            img.argb[static_cast<std::size_t>(y * size + x)] = kPalette[c];
    };
    auto s = [&](int v) { return v * size / 32; };
    auto card = [&](int x0, int y0, int x1, int y1, std::uint8_t fill) {
        for (int y = s(y0); y <= s(y1); ++y)
            for (int x = s(x0); x <= s(x1); ++x) {
                const bool edge = x == s(x0) || x == s(x1) || y == s(y0) || y == s(y1);
                px(x, y, edge ? std::uint8_t{Black} : fill);
            }
    };
    card(10, 1, 31, 21, Silver);
    card(6, 5, 27, 25, Gray);
    card(1, 10, 23, 31, White);
    // Inside the front card: sky, a hill, the sun.
    for (int y = s(11); y < s(31); ++y)
        for (int x = s(2); x < s(23); ++x) {
            const int gx = x * 32 / size, gy = y * 32 / size;
            std::uint8_t c = Blue;
            if (gy > 24 - std::abs(gx - 12) / 2) c = gy > 27 ? Green : Lime;
            const int dx = gx - 18, dy = gy - 15;
            if (dx * dx + dy * dy <= 6) c = Yellow;
            if (gy == 23 && gx >= 6 && gx <= 7) c = Red;  // a little figure on the hill
            if (gy == 22 && gx >= 6 && gx <= 7) c = Navy;
            px(x, y, c);
        }
    return img;
}

platform::IconSet LoadToolIcon() {
    return {{DrawToolIcon(32), DrawToolIcon(16)}};
}

}  // namespace tool

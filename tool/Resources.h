#pragma once
// What each program carries as resources: its main dialog (template 102), the system-menu
// text (string 101), the About box texts (template 100), and a few lines for F1.
#include <string>

#include "platform/Icon.h"
#include "platform/Template.h"
#include "tool/Version.h"

namespace tool {

inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_MAIN = 102;
inline constexpr int IDR_MAINFRAME = 128;

struct ToolResources {
    std::string name;          // the program's name
    std::string aboutMenu;     // string 101, "&About zelsplit..."
    std::string aboutCaption;  // "About zelsplit"
    std::string aboutText;     // "zelsplit Version 1.0"
    std::string helpText;      // what F1 shows: there is no help file
    platform::DialogTemplate mainDialog;
};

// Template 100, the About box, for the given caption and text line.
platform::DialogTemplate MakeAboutTemplate(const ToolResources& resources);

// Icon 128, the same in all three programs: a 32x32 and a 16x16 picture in 16 colours.
platform::IconSet LoadToolIcon();
// The same picture drawn at any size (the desktop theme also wants 48 pixels).
platform::IconImage DrawToolIcon(int size);

}  // namespace tool

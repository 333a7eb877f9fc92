/*
 * Lays out and drives a dialog that names a file and a series running from one bound to another.
 * The template's control ids tie the layout to the exchange and to the event handlers. When an
 * edit loses the focus or an arrow is clicked, the new value is committed first and the dependent
 * check runs after it. A path handed in from outside is made absolute before it is accepted.
 */
#include "tool/FileSeriesDlg.h"
#include "io/Utf8Path.h"

#include <filesystem>

#include "tool/Series.h"

namespace tool {

platform::DialogTemplate MakeFileSeriesTemplate(const FileSeriesTexts& texts) {
    using namespace platform;
    constexpr unsigned kButton = kTabStop | kGroup;
    constexpr unsigned kEdit = kBorder | kTabStop | kGroup;
    constexpr unsigned kNumberEdit = kEdit | kDigitsOnly | kRightAlign | kAutoHScroll;
    constexpr unsigned kSpin = kUpDownStyles | kTabStop | kGroup;
    DialogTemplate t;
    t.id = IDD_MAIN;
    t.caption = texts.caption;
    t.cx = 320;
    t.cy = 140;
    t.appWindow = true;
    // An up-down's last field is the id of its edit, and it is placed flush against that edit: the
    // From edit starts at 160 and is 24 wide, so its arrows start at 184.
    t.controls = {
        {IDOK, ControlKind::DefPushButton, "Do", 180, 104, 50, 14, kButton, 0},
        {IDCANCEL, ControlKind::PushButton, "Exit", 240, 104, 50, 14, kButton, 0},
        {kStaticId, ControlKind::Static, texts.fileLabel, 32, 20, 48, 8, kGroup, 0},
        // The one control that does not start a group.
        {IDC_FILENAME, ControlKind::Edit, "", 88, 16, 140, 14, kBorder | kTabStop | kAutoHScroll, 0},
        {IDC_BROWSEFILE, ControlKind::PushButton, "Browse", 240, 16, 50, 14, kButton, 0},
        {kStaticId, ControlKind::Static, texts.contentLabel, 32, 40, 54, 8, kGroup, 0},
        {IDC_FILEINFO, ControlKind::Static, "...", 88, 40, 202, 8, kGroup, 0},
        {kStaticId, ControlKind::Static, texts.seriesLabel, 32, 60, 46, 8, kGroup, 0},
        {IDC_BASENAME, ControlKind::Edit, "", 88, 56, 40, 14, kEdit | kRightAlign | kAutoHScroll, 0},
        {kStaticId, ControlKind::Static, "From:", 136, 60, 18, 8, kGroup, 0},
        {IDC_FROMEDIT, ControlKind::Edit, "", 160, 56, 24, 14, kNumberEdit, 0},
        {IDC_FROMSPIN, ControlKind::UpDown, "Spin1", 184, 56, 11, 14, kSpin, IDC_FROMEDIT},
        {kStaticId, ControlKind::Static, "To:", 202, 60, 12, 8, kGroup, 0},
        {IDC_TOEDIT, ControlKind::Edit, "", 220, 56, 24, 14, kNumberEdit, 0},
        {IDC_TOSPIN, ControlKind::UpDown, "Spin2", 244, 56, 11, 14, kSpin, IDC_TOEDIT},
        {kStaticId, ControlKind::Static, texts.rangeLabel, 31, 80, 48, 8, kGroup, 0},
        {IDC_RANGELINE, ControlKind::Static, "...", 88, 80, 202, 8, kGroup, 0},
    };
    return t;
}

void CFileSeriesDlg::ExchangeFileAndSeries(CDataExchange* pDX, std::string& fileName, std::string& info,
                                           std::string& baseName) {
    // The spins are bound first because CSpinButtonCtrl ignores SetRange while it has no window.
    DDX_Control(pDX, IDC_TOSPIN, m_spinTo);
    DDX_Control(pDX, IDC_FROMSPIN, m_spinFrom);
    DDX_Control(pDX, IDC_FILENAME);
    DDX_Control(pDX, IDC_RANGELINE);
    DDX_Control(pDX, IDC_BASENAME);
    DDX_Control(pDX, IDC_FROMEDIT);
    DDX_Control(pDX, IDC_TOEDIT);
    DDX_Control(pDX, IDC_FILEINFO);
    DDX_Text(pDX, IDC_FILENAME, fileName);
    DDX_Text(pDX, IDC_FILEINFO, info);
    DDX_Text(pDX, IDC_BASENAME, baseName);
    // On a take, a base name that is too long stops here: the file name, info and base name are
    // already stored, but m_strRange keeps its old text.
    DDV_MaxChars(pDX, baseName, kMaxBaseName);
    ExchangeBounds(pDX, IDC_FROMEDIT, IDC_FROMSPIN, IDC_TOEDIT, IDC_TOSPIN);
    DDX_Text(pDX, IDC_RANGELINE, m_strRange);
}

// The commit must precede the check, or the check would work on the values from before the edit.
// Only the file name leads to DoCheck; the other edits need just CheckRange.
void CFileSeriesDlg::OnControlKillFocus(int id) {
    switch (id) {
        case IDC_FILENAME: Take(); DoCheck(); break;
        case IDC_BASENAME: Take(); CheckRange(); break;
        case IDC_FROMEDIT: CommitFromEdit(); CheckRange(); break;
        case IDC_TOEDIT: CommitToEdit(); CheckRange(); break;
        default: break;
    }
}

void CFileSeriesDlg::OnControlDeltaPos(int id) {
    switch (id) {
        case IDC_FROMSPIN: CommitFromSpin(); CheckRange(); break;
        case IDC_TOSPIN: CommitToSpin(); CheckRange(); break;
        default: break;
    }
}

// A file given at start or dropped: as a confirmed Browse, with the file's full path.
void CFileSeriesDlg::OpenGivenFile(const std::string& path) {
    // With an error code, absolute() reports failure here instead of throwing, and the path is
    // then used as given. Started in /data, "a.bin" becomes "/data/a.bin"; the file need not exist
    // for that.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(PathFromUtf8(path), ec);
    AcceptChosenFile(ec ? path : Utf8FromPath(full), FileNameValue());
}

void CFileSeriesDlg::OnControlClick(int id) {
    if (id == IDC_BROWSEFILE) Browse(BrowseExtension(), BrowseFilter(), FileNameValue());
}

}  // namespace tool

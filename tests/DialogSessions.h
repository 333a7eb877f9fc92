#pragma once
// Four user sessions at zelsplit's dialog, played on the headless window and on a real one
// (Qt, Win32): both must deliver the same notifications in the same order, show the same
// boxes and dialogs and end with the same texts and focus. A backend's test supplies the
// driver of its real window.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "testing/TestSupport.h"
#include "io/Utf8Path.h"
#include "zelsplit/SplitDlg.h"

namespace zelsplit::sessions {

using namespace testing_support;

struct Box {
    std::string text, caption;
    platform::BoxIcon icon;
    bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Box& b) { return os << '"' << b.text << "\" (" << b.caption << ")"; }

// A user at the dialog: what both windows are driven with.
class Driver {
public:
    virtual ~Driver() = default;
    virtual void Focus(int id) = 0;
    virtual void Type(int id, const std::string& text) = 0;  // "\b" is backspace
    virtual void Tab() = 0;
    virtual void Click(int id) = 0;
    virtual void Enter() = 0;
    virtual void Escape() = 0;
    virtual void Step(int updown, int delta) = 0;
    virtual void About() = 0;
    virtual void Help() = 0;      // F1
    virtual void CloseBox() = 0;  // the close box in the caption
    virtual void AnswerFile(std::optional<std::string> path) = 0;
    virtual std::vector<Box> Boxes() const = 0;
    virtual std::vector<std::string> Dialogs() const = 0;
    virtual std::string Text(int id) const = 0;
    virtual int FocusId() const = 0;
    virtual bool Ended() const = 0;
    virtual CSplitDlg& Dlg() = 0;
};

class HeadlessDriver : public Driver {
public:
    void Focus(int id) override { s.wnd.Focus(id); }
    void Type(int id, const std::string& text) override { s.wnd.Type(id, text); }
    void Tab() override { s.wnd.Tab(); }
    void Click(int id) override { s.wnd.Click(id); }
    void Enter() override { s.wnd.PressEnter(); }
    void Escape() override { s.wnd.PressEscape(); }
    void Step(int updown, int delta) override { s.wnd.Step(updown, delta); }
    void About() override { s.wnd.SysCommand(platform::kSysCommandAbout); }
    void Help() override { s.wnd.PressF1(); }
    void CloseBox() override { s.wnd.SysCommand(platform::kSysCommandClose); }
    void AnswerFile(std::optional<std::string> path) override { s.wnd.AnswerFileDialog(std::move(path)); }
    std::vector<Box> Boxes() const override {
        std::vector<Box> boxes;
        for (const auto& b : s.wnd.Boxes()) boxes.push_back({b.spec.text, b.spec.caption, b.spec.icon});
        return boxes;
    }
    std::vector<std::string> Dialogs() const override {
        std::vector<std::string> d;
        for (const auto& x : s.wnd.Dialogs()) d.push_back(x.caption);
        return d;
    }
    std::string Text(int id) const override { return s.wnd.GetText(id); }
    int FocusId() const override { return s.wnd.GetFocus(); }
    bool Ended() const override { return s.wnd.Ended(); }
    CSplitDlg& Dlg() override { return s.dlg; }

private:
    Session<CSplitDlg> s;
};

struct Outcome {
    std::vector<std::string> trace;
    std::vector<Box> boxes;
    std::vector<std::string> dialogs;
    std::vector<std::string> texts;
    int focus;
    bool ended;
};

using Script = std::function<void(Driver&)>;

inline Outcome Play(Driver& d, const Script& script) {
    script(d);
    Outcome o{d.Dlg().Trace(), d.Boxes(), d.Dialogs(), {}, d.FocusId(), d.Ended()};
    for (int id = 1000; id <= 1008; ++id) o.texts.push_back(d.Text(id));
    return o;
}

// Makes the driver of a real window, with the dialog open on it.
using DriverFactory = std::function<std::unique_ptr<Driver>()>;

// Runs a script on the headless and on a real window in fresh scratch folders and compares
// what they did.
inline Outcome PlayOnBoth(const DriverFactory& makeReal, const Script& script) {
    Outcome headless, real;
    {
        TempDir dir;
        HeadlessDriver d;
        headless = Play(d, script);
    }
    {
        TempDir dir;
        const std::unique_ptr<Driver> d = makeReal();
        real = Play(*d, script);
    }
    EXPECT_EQ(real.trace, headless.trace);
    EXPECT_EQ(real.boxes, headless.boxes);
    EXPECT_EQ(real.dialogs, headless.dialogs);
    EXPECT_EQ(real.texts, headless.texts);
    if (!headless.ended) {
        EXPECT_EQ(real.focus, headless.focus);
    }
    EXPECT_EQ(real.ended, headless.ended);
    return real;
}

inline void MakeTenImageBank() {
    std::vector<Bytes> images;
    for (std::uint8_t j = 0; j < 10; ++j) images.push_back({0, static_cast<std::uint8_t>(j + 1)});
    WriteFile("ten.zel", MakeBank(2, 1, images));
}

inline void OpenBank(Driver& d) {
    MakeTenImageBank();
    d.Type(IDC_ZELNAME, "ten.zel");
    d.Tab();
}

inline void Replace(Driver& d, int id, const std::string& text) {
    d.Focus(id);
    d.Type(id, std::string(d.Text(id).size(), '\b') + text);
}

inline void EnterAtStartShowsInvalidData(const DriverFactory& real) {
    const Outcome o = PlayOnBoth(real, [](Driver& d) { d.Enter(); });
    ASSERT_EQ(o.boxes.size(), 1u);
    EXPECT_EQ(o.boxes[0], (Box{"Invalid data", "zelsplit", platform::BoxIcon::None}));
    EXPECT_EQ(o.texts[IDC_ZELINFO - 1000], "File name is empty");
    EXPECT_EQ(o.focus, platform::IDOK);
}

inline void BoundAboveTheBankAndClearedFrom(const DriverFactory& real) {
    const Outcome o = PlayOnBoth(real, [](Driver& d) {
        OpenBank(d);
        Replace(d, IDC_TO, "25");
        d.Tab();
        Replace(d, IDC_FROM, "3");
        d.Tab();
        Replace(d, IDC_FROM, "");
        d.Tab();
    });
    ASSERT_EQ(o.boxes.size(), 2u);
    EXPECT_EQ(o.boxes[0].text, "Please enter an integer between 0 and 9.");
    EXPECT_EQ(o.boxes[0].icon, platform::BoxIcon::Exclamation);
    EXPECT_EQ(o.boxes[1].text, "Please enter a positive integer.");
    EXPECT_EQ(o.texts[IDC_TO - 1000], "9");
    EXPECT_EQ(o.texts[IDC_FROM - 1000], "3");
    EXPECT_EQ(o.focus, IDC_FROM);
}

inline void EnterInAnEditAndDoWithTheMouse(const DriverFactory& real) {
    const Outcome o = PlayOnBoth(real, [](Driver& d) {
        OpenBank(d);
        Replace(d, IDC_TO, "9");
        d.Tab();
        Replace(d, IDC_FROM, "5");
        d.Enter();  // runs Do with From 0: the typed 5 is not taken
        Replace(d, IDC_FROM, "5");
        d.Click(platform::IDOK);  // the click commits 5 first
    });
    ASSERT_EQ(o.boxes.size(), 2u);
    EXPECT_EQ(o.boxes[0].text, "10 raw files from 10 dumped.");
    EXPECT_EQ(o.boxes[1].text, "5 raw files from 5 dumped.");
}

inline void StepBrowseAboutAndEscape(const DriverFactory& real) {
    TempDir outer;
    MakeTenImageBank();
    const std::string bank = (outer.Path() / "ten.zel").string();
    const Outcome o = PlayOnBoth(real, [&](Driver& d) {
        d.AnswerFile(bank);
        d.Click(IDC_BROWSE);
        Replace(d, IDC_FROM, "3");
        d.Tab();
        d.Step(IDC_SPINFROM, +1);
        d.About();
        d.Escape();
    });
    EXPECT_EQ(o.texts[IDC_ZELNAME - 1000], bank);
    EXPECT_EQ(o.texts[IDC_ZELINFO - 1000], "10 images (2 x 1)");
    EXPECT_EQ(o.texts[IDC_FROM - 1000], "4");
    EXPECT_EQ(o.dialogs, std::vector<std::string>{"About zelsplit"});
    EXPECT_TRUE(o.ended);
}

// A bank name beyond ASCII typed into the field, F1 while the caret is there (the help box
// takes the focus, so the name is taken and checked), then the close box.
inline void HelpKeyNameBeyondAsciiAndCloseBox(const DriverFactory& real) {
    const std::string name = "zehn-\xC3\x84.zel";  // "zehn-Ä.zel" in UTF-8
    const Outcome o = PlayOnBoth(real, [&](Driver& d) {
        MakeTenImageBank();
        std::filesystem::rename("ten.zel", tool::PathFromUtf8(name));
        d.Type(IDC_ZELNAME, name);
        d.Help();
        d.CloseBox();
    });
    ASSERT_EQ(o.boxes.size(), 1u);
    EXPECT_EQ(o.boxes[0].caption, "zelsplit Help");
    EXPECT_EQ(o.boxes[0].icon, platform::BoxIcon::Information);
    EXPECT_EQ(o.texts[IDC_ZELNAME - 1000], name);
    EXPECT_EQ(o.texts[IDC_ZELINFO - 1000], "10 images (2 x 1)");
    EXPECT_TRUE(o.ended);
}

}  // namespace zelsplit::sessions

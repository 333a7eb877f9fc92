#pragma once
// The questions zelview asks whose answers are not yes or no, each with buttons named for
// what they do, made once for both windows: a window shows the text and the buttons in its
// own dialog and gives back the answer's place.
#include <cstddef>
#include <string>
#include <vector>

namespace zelview {

struct Question {
    std::string text;
    std::vector<std::string> answers;  // the buttons' words, & before an access key
    std::size_t byDefault = 0;         // the answer Enter gives
    std::size_t cancel = 0;            // the answer Escape and closing the dialog give
};

// File > Repair: leave the broken images out, or keep their places empty.
enum RepairAnswer : std::size_t { kLeaveOut, kKeepPlacesEmpty, kRepairCancel };
Question RepairQuestion();

// Edits pending, and another file to show or none (Open, New Bank, Close, the window
// closed): "Save the changes to sprites.zel?", saved first, set aside, or kept.
enum SetAsideAnswer : std::size_t { kSaveFirst, kDontSave, kKeepEditing };
Question SetAsideQuestion(const std::string& name);

// Another program rewrote the bank being edited: its version, or the edits kept.
enum ReloadAnswer : std::size_t { kReload, kKeepMine };
Question ReloadQuestion(const std::string& name);

// Save over a bank that another program changed since it was opened or saved: that
// version replaced by the edits, or kept (nothing saved; Save As writes the edits elsewhere).
enum ReplaceAnswer : std::size_t { kReplaceIt, kKeepTheirs };
Question ReplaceQuestion(const std::string& name);

// The paint program could not be started, or there is none for PNG files (`said`, the
// reason): Preferences, where it is set, offered.
enum PaintProgramAnswer : std::size_t { kOpenPreferences, kLeavePaintProgram };
Question PaintProgramQuestion(const std::string& said);

// The window is closed while a job runs: "Exporting 1,200 of 100,000 images…".
enum CloseAnswer : std::size_t { kCancelAndClose, kKeepWorking };
Question CloseDuringJobQuestion(const std::string& progress);

// A press with a drawing tool on a PNG or PCX file's picture: drawn on as a copy that Save As
// writes to a new file (`name` stays as it is), or left.
enum PictureEditAnswer : std::size_t { kDrawOnCopy, kLeavePicture };
Question PictureEditQuestion(const std::string& name);

// Entries moved in the palette panel (a drag, Swap Entries): every image's indices follow
// their colours, so that the bank looks the same, or only the palette changes. The answer
// chosen last is Enter's.
enum EntryMoveAnswer : std::size_t { kKeepPicture, kKeepIndices, kMoveCancel };
Question EntryMoveQuestion(bool keepPictureLast);
// The palette edited, and another to show or none (Load Palette, the window closed).
Question PaletteAsideQuestion(const std::string& name);
// Something the core refused, said with one button.
Question RefusalNote(const std::string& why);
// A question's answer given as a window's button: the answer's place, or `cancel` for any
// other (a window closed, a place past the answers).
std::size_t AnswerOf(const Question& question, std::size_t place);

}  // namespace zelview

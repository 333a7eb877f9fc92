/*
 * Builds the questions as plain data: text, button words, Enter's answer, then Escape's. The
 * enumerators used for the last two are places in the list of button words, so a list and its enum
 * must keep the same order. A window hands the pressed place to AnswerOf, and callers compare the
 * result with those enumerators.
 */
#include "zelview/core/Questions.h"

namespace zelview {

Question RepairQuestion() {
    return {"Leave out the images that do not decode whole, or keep their places as empty images, so that the others "
            "keep their indices?",
            {"&Leave Out", "&Keep Places Empty", "Cancel"},
            kLeaveOut,
            kRepairCancel};
}

Question SetAsideQuestion(const std::string& name) {
    return {"Save the changes to " + name + "?", {"&Save", "Do&n't Save", "Cancel"}, kSaveFirst, kKeepEditing};
}

// Only Enter's answer follows the last choice; the buttons keep their order, so an answer's place
// means the same each time.
Question EntryMoveQuestion(bool keepPictureLast) {
    return {"Move the entries with the picture kept (every image's indices follow their colours, so the bank looks "
            "the same) or with the indices kept (only the palette changes)?",
            {"Keep the &Picture", "Keep the &Indices", "Cancel"},
            keepPictureLast ? kKeepPicture : kKeepIndices,
            kMoveCancel};
}

// Shares its answers with SetAsideQuestion, so the buttons here must stay in the order save, don't
// save, cancel.
Question PaletteAsideQuestion(const std::string& name) {
    return {"Save the changes to the palette " + name + "?", {"&Save", "Do&n't Save", "Cancel"}, kSaveFirst, kKeepEditing};
}

// With a single button, place 0 serves Enter and Escape alike.
Question RefusalNote(const std::string& why) { return {why, {"OK"}, 0, 0}; }

// Enter and Escape both keep the edits; dropping them takes a deliberate press of Reload.
Question ReloadQuestion(const std::string& name) {
    return {name + " was changed by another program. Reload it and drop your changes, or keep editing?",
            {"&Reload", "Keep &Mine"},
            kKeepMine,
            kKeepMine};
}

Question ReplaceQuestion(const std::string& name) {
    return {name + " was changed by another program since you opened it. Replace that version with yours? "
                   "Save As keeps both.",
            {"&Replace It", "Cancel"},
            kKeepTheirs,
            kKeepTheirs};
}

// The full stop is added here, so `said` must come without one.
Question PaintProgramQuestion(const std::string& said) {
    return {said + ". Set the paint program in Preferences?", {"Open &Preferences", "Cancel"}, kOpenPreferences, kLeavePaintProgram};
}

// Only a space follows `progress`, so it must bring its own closing punctuation, such as the
// ellipsis of a running count.
Question CloseDuringJobQuestion(const std::string& progress) {
    return {progress + " Cancel it and close the window?", {"&Cancel It and Close", "&Keep Working"}, kKeepWorking, kKeepWorking};
}

Question PictureEditQuestion(const std::string& name) {
    return {"Draw on " + name + "?\n\nThe drawing is a copy: Save As writes it to a new file of its kind, and " + name +
                " stays as it is.",
            {"&Draw on a Copy", "Cancel"},
            kDrawOnCopy,
            kLeavePicture};
}

// A dialog's -1, converted to size_t, becomes a huge place and so also gives `cancel`.
std::size_t AnswerOf(const Question& question, std::size_t place) { return place < question.answers.size() ? place : question.cancel; }

}  // namespace zelview

/*
 * Decides whether a target may be replaced and builds the CWriting that holds it: read-only check,
 * lock, then attribute.
 */
#include "cli/Replacing.h"

#include "cli/DialogDriver.h"

namespace zeltool {

std::optional<CWriting> TakeForWriting(const std::string& target, bool force, std::FILE* err) {
    const bool readOnly = tool::PathExists(target) && !tool::MayWrite(target);
    if (readOnly && !force) {
        PutLine(err, "zeltool: " + target + " is read-only; nothing written (--force replaces it)");
        return std::nullopt;
    }
    std::string why;
    auto lock = tool::CFileLock::Take(target, [&] { PutLine(err, "zeltool: waiting for another program to finish with " + target + "..."); },
                                      why);
    if (!lock) {
        PutLine(err, "zeltool: " + target + ": " + why);
        return std::nullopt;
    }
    // Done only once the lock is held, so that a refused lock leaves the attribute untouched.
    if (readOnly && !tool::SetReadOnly(target, false)) {
        PutLine(err, "zeltool: " + target + " is read-only and stays so; nothing written");
        return std::nullopt;
    }
    // An empty name tells the destructor that there is no attribute to restore.
    return CWriting(std::move(*lock), readOnly ? target : std::string());
}

}  // namespace zeltool

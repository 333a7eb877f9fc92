#pragma once
// Before a zeltool command replaces a file: a file its user may not write is refused by
// name unless --force says to replace it anyway, and the writer's lock is taken on it, so
// that two commands on one bank take their turns and neither change is lost.
#include <cstdio>
#include <optional>
#include <string>

#include "io/FileIo.h"

namespace zeltool {

// What a command holds while it replaces a file: the writer's lock, and for a read-only file
// that --force replaces, the read-only attribute (Windows) taken off for the write and put on
// the file written.
class CWriting {
public:
    CWriting(tool::CFileLock lock, std::string readOnly) : m_lock(std::move(lock)), m_readOnly(std::move(readOnly)) {}
    CWriting(CWriting&& other) noexcept : m_lock(std::move(other.m_lock)), m_readOnly(std::move(other.m_readOnly)) {
        other.m_readOnly.clear();
    }
    CWriting(const CWriting&) = delete;
    ~CWriting() {
        if (!m_readOnly.empty()) tool::SetReadOnly(m_readOnly, true);
    }

private:
    tool::CFileLock m_lock;
    std::string m_readOnly;  // the file to make read-only again
};

// The hold on `target` for the command's read and write, or nothing with the refusal on err
// ("zeltool: b.zel is read-only; nothing written (--force replaces it)"). Waiting for another
// writer is said on err after a second.
std::optional<CWriting> TakeForWriting(const std::string& target, bool force, std::FILE* err);

}  // namespace zeltool

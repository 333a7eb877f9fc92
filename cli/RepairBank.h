#pragma once
// zeltool repair and the explanation under info: a damaged bank's whole images, in a
// terminal's words.
#include <cstdio>
#include <optional>
#include <string>

namespace zeltool {

// What is wrong with the bank at `path`, in a line; nothing when it cannot be opened or is sound.
std::optional<std::string> ExplainBank(const std::string& path);
// zeltool repair BANK OUT [--blank]: the images left out or blanked named on `err`, the
// result on `out`. Exit 0 when OUT was written, 1 when not one image was whole, 2 for OUT
// that is BANK.
// `force`: a read-only OUT replaced too.
int RepairBankFile(const std::string& bank, const std::string& output, bool blank, bool force, std::FILE* out, std::FILE* err);

}  // namespace zeltool

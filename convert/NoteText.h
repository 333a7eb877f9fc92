#pragma once
// The words of a note, as zeltool and zelview both say them: the facts, naming no option.
// `refusal` is how the caller words a refusal of the colour rules or the reader (kRefused);
// `details` adds what breaks an image, where that is known.
#include <string>

#include "convert/Outcome.h"

namespace convert {

std::string NoteText(const Note& note, const std::string& refusal, bool details);

}  // namespace convert

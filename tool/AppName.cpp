/*
 * Holds one borrowed pointer; the string stays the lender's, neither copied nor freed.
 */
#include "tool/AppName.h"

namespace tool {

namespace {
const std::string* g_pAppName = nullptr;
}

const std::string* RunningAppName() { return g_pAppName; }

void LendAppName(const std::string* name) { g_pAppName = name; }

}  // namespace tool

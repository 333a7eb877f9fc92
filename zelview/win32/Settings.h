#pragma once
// zelview's settings store on Windows: %APPDATA%\zeltools\zelview.ini, or a zelview.ini beside
// the program when there is one (the portable use from the zip). The file is kept in UTF-16,
// so that any name comes back as it was written; the core's CSettings says what is kept.
#include <string>

#include "zelview/core/Settings.h"

namespace zelview::win32 {

class CIniStore final : public ISettingsStore {
public:
    // The file in use: beside `exe` when one is there, else under %APPDATA%.
    explicit CIniStore(const std::wstring& exe);
    const std::wstring& File() const { return m_file; }
    std::string Get(const std::string& key) const override;
    void Set(const std::string& key, const std::string& value) override;

private:
    std::wstring m_file;
};

}  // namespace zelview::win32

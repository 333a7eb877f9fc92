#pragma once
// The Qt window's settings store: QSettings, as the desktop keeps an application's settings.
#include <QSettings>

#include "zelview/core/Settings.h"

namespace zelview {

class CQtSettingsStore final : public ISettingsStore {
public:
    std::string Get(const std::string& key) const override {
        return QSettings().value(QString::fromStdString(key)).toString().toStdString();
    }
    void Set(const std::string& key, const std::string& value) override {
        QSettings().setValue(QString::fromStdString(key), QString::fromStdString(value));
    }
};

}  // namespace zelview

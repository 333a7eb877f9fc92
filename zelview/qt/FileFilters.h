#pragma once
// The core's file kinds as a Qt file dialog's filter, and where the dialog starts.
#include <QString>
#include <QStringList>

#include "zelview/core/FileDialogs.h"

namespace zelview {

inline QString FilterOf(FileDialog dialog) {
    QStringList filters;
    for (const FileKind& kind : KindsOf(dialog)) {
        QStringList patterns;
        for (const std::string& p : kind.patterns) patterns << QString::fromStdString(p);
        filters << QString::fromStdString(kind.name) + " (" + patterns.join(' ') + ")";
    }
    return filters.join(";;");
}

inline QString StartIn(const std::string& about) { return QString::fromStdString(StartFolder(about)); }

}  // namespace zelview

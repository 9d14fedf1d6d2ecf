// Steps that look at what the component holds and left behind: its card data as one
// event (through its diagnostics interface), and the files under the scratch folder.

#include "hostrunner/scenariorunner.h"

#include "hostrunner/eventlog.h"

#include "hostkit/hostkit.h"

#include "hostapi/diagnostics.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

void ScenarioRunner::addInspectionSteps()
{
    m_actions.insert({
        {QStringLiteral("state"), &ScenarioRunner::state},
        {QStringLiteral("files"), &ScenarioRunner::files},
    });
}

comptr<IGlimmerixDiagnostics> ScenarioRunner::componentDiagnostics(QString* error) const
{
    IKTComponentEntry* entry = m_kit.entry();
    void* raw = nullptr;
    comptr<IGlimmerixDiagnostics> diagnostics;
    if (entry && entry->queryInterface(IGlimmerixDiagnostics_UUID, &raw) && raw)
        diagnostics.adopt(static_cast<IGlimmerixDiagnostics*>(raw));
    else
        *error = QStringLiteral("the component offers no diagnostics (load it first; only a build with the CMake "
                                "option GLIMMERIX_DIAGNOSTICS has them)");
    return diagnostics;
}

bool ScenarioRunner::state(const QJsonObject&, QString* error)
{
    const comptr<IGlimmerixDiagnostics> diagnostics = componentDiagnostics(error);
    if (!diagnostics)
        return false;
    QJsonObject line = QJsonDocument::fromJson(QByteArray::fromStdString(diagnostics->stateJson())).object();
    line.insert(QStringLiteral("event"), QStringLiteral("state"));
    m_log.append(line);
    return true;
}

// Every entry below "cache" or "outside": its path from the scratch folder, its kind
// and, for a link, the path it points to (also from the scratch folder when it lies
// there). Links are listed, never followed.
bool ScenarioRunner::files(const QJsonObject& step, QString* error)
{
    const QString under = step.value(QLatin1String("under")).toString(QStringLiteral("cache"));
    const QString root = scratchPath(under, error);
    if (root.isEmpty())
        return false;
    const QDir scratch(m_scratchFolder);
    QList<QJsonObject> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QJsonObject entry{{QStringLiteral("path"), scratch.relativeFilePath(info.filePath())}};
        if (info.isSymLink()) {
            entry.insert(QStringLiteral("kind"), QStringLiteral("link"));
            const QString target = info.symLinkTarget();
            const QString relative = scratch.relativeFilePath(target);
            entry.insert(QStringLiteral("target"), relative.startsWith(QLatin1String("..")) ? target : relative);
        } else {
            entry.insert(QStringLiteral("kind"), info.isDir() ? QStringLiteral("folder") : QStringLiteral("file"));
        }
        entries.append(entry);
    }
    std::sort(entries.begin(), entries.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QLatin1String("path")).toString() < b.value(QLatin1String("path")).toString();
    });
    QJsonArray listed;
    for (const QJsonObject& entry : std::as_const(entries))
        listed.append(entry);
    m_log.append(QJsonObject{{QStringLiteral("event"), QStringLiteral("files")},
                             {QStringLiteral("under"), under},
                             {QStringLiteral("entries"), listed}});
    return true;
}

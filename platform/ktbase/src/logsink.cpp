#include "ktbase/logsink.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>

#include <map>

namespace {

struct ObserverEntry
{
    KtLog::Observer observer;
    KtLog::ObserverScope scope;
};

struct SinkState
{
    std::map<int, ObserverEntry> observers;
    int allLevelObservers = 0;
    bool fileWanted = true;
    int nextObserverId = 1;
    QSet<std::uint16_t> disabledLevels;
    QString folderOverride;
    QFile file;
};

SinkState& state()
{
    static SinkState s_state;
    return s_state;
}

QString defaultFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return QDir(base).filePath(QStringLiteral("entglimmerix-host/log"));
}

QString textOf(const char* narrow)
{
    return narrow ? QString::fromUtf8(narrow) : QString();
}

void writeToFile(const KtLog::LogLine& line)
{
    QFile& file = state().file;
    if (!file.isOpen()) {
        const QString path = KtLog::logFilePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        file.setFileName(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
            return;
    }
    const QString record = QStringLiteral("%1 [%2] %3 %4 %5:%6 %7 (%8)\n")
                               .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs))
                               .arg(line.level)
                               .arg(line.module, line.tag, line.file)
                               .arg(line.line)
                               .arg(line.text, line.libraryFileName);
    file.write(record.toUtf8());
    file.flush();
}

} // namespace

void DoLog2(std::uint16_t level, const char* module, const char* file, std::uint16_t line, const char* tag,
            const char16_t* text, const char* libraryFileName)
{
    SinkState& sink = state();
    const bool enabled = IsLogLevelEnabled(level);
    if (!enabled && sink.allLevelObservers == 0)
        return;
    if (enabled && sink.observers.empty() && !sink.fileWanted)
        return;

    KtLog::LogLine record;
    record.level = level;
    record.module = textOf(module);
    record.file = textOf(file);
    record.line = line;
    record.tag = textOf(tag);
    record.text = text ? QString::fromUtf16(text) : QString();
    record.libraryFileName = textOf(libraryFileName);

    if (enabled && sink.fileWanted)
        writeToFile(record);
    if (sink.observers.empty())
        return;
    // A copy, so that an observer may add or remove observers.
    const std::map<int, ObserverEntry> observers = sink.observers;
    for (const auto& entry : observers)
        if (enabled || entry.second.scope == KtLog::ObserverScope::AllLevels)
            entry.second.observer(record);
}

bool IsLogLevelEnabled(std::uint16_t level)
{
    return !state().disabledLevels.contains(level);
}

namespace KtLog {

int addObserver(Observer observer, ObserverScope scope)
{
    const int id = state().nextObserverId++;
    state().observers.emplace(id, ObserverEntry{std::move(observer), scope});
    if (scope == ObserverScope::AllLevels)
        ++state().allLevelObservers;
    return id;
}

void removeObserver(int id)
{
    const auto found = state().observers.find(id);
    if (found == state().observers.end())
        return;
    if (found->second.scope == ObserverScope::AllLevels)
        --state().allLevelObservers;
    state().observers.erase(found);
}

void setLevelEnabled(std::uint16_t level, bool enabled)
{
    if (enabled)
        state().disabledLevels.remove(level);
    else
        state().disabledLevels.insert(level);
}

void enableAllLevels()
{
    state().disabledLevels.clear();
}

void setFileEnabled(bool enabled)
{
    state().fileWanted = enabled;
    if (!enabled)
        state().file.close();
}

void setLogFolder(const QString& folder)
{
    state().folderOverride = folder;
    state().file.close();
}

QString logFolder()
{
    return state().folderOverride.isEmpty() ? defaultFolder() : state().folderOverride;
}

QString logFilePath()
{
    return QDir(logFolder()).filePath(QStringLiteral("ktlog.txt"));
}

} // namespace KtLog

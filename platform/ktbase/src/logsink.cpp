/*
 * Hands each log line to the log file and to the registered observers. One static state holds the
 * observers, the disabled levels, the folder and the file writer: DoLog2() consults it for each
 * line, and the KtLog functions change it. The file is opened from DoLog2() when the writer asks
 * for it, so a folder change only has to close the file.
 */
#include "ktbase/logsink.h"

#include "logfilewriter.h"

#include <QDir>
#include <QMap>
#include <QSet>
#include <QStandardPaths>

namespace {

struct ObserverEntry
{
    KtLog::Observer observer;
    KtLog::ObserverScope scope;
};

struct SinkState
{
    // Implicitly shared: the copy each line iterates costs a reference, not an allocation.
    QMap<int, ObserverEntry> observers;
    // How many entries of observers have the AllLevels scope; addObserver() and removeObserver()
    // keep it in step, so that DoLog2() can drop a disabled line without walking the map.
    int allLevelObservers = 0;
    bool fileWanted = true;
    int nextObserverId = 1;
    // Levels below 64 (all that are used) by bit, asked for every line; any others in the set.
    std::uint64_t disabledLowLevels = 0;
    QSet<std::uint16_t> disabledLevels;
    QString folderOverride;
    LogFileWriter file;
};

constexpr std::uint16_t kLowLevels = 64;

SinkState& state()
{
    // Built on first use, so a line logged while other statics are being constructed still finds
    // it.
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

} // namespace

void DoLog2(std::uint16_t level, const char* module, const char* file, std::uint16_t line, const char* tag,
            const char16_t* text, const char* libraryFileName)
{
    SinkState& sink = state();
    const bool enabled = IsLogLevelEnabled(level);
    // A disabled line goes on only for the sake of an AllLevels observer; it does not reach the
    // file, since the next block asks for enabled again.
    if (!enabled && sink.allLevelObservers == 0)
        return;

    if (enabled && sink.fileWanted) {
        if (sink.file.needsOpening())
            sink.file.open(KtLog::logFilePath());
        sink.file.write(level, module, file, line, tag, text, libraryFileName);
    }
    // Leaves before the conversions below, so that without observers no QString is made of the
    // line's fields.
    if (sink.observers.empty())
        return;

    KtLog::LogLine record;
    record.level = level;
    record.module = textOf(module);
    record.file = textOf(file);
    record.line = line;
    record.tag = textOf(tag);
    record.text = text ? QString::fromUtf16(text) : QString();
    record.libraryFileName = textOf(libraryFileName);
    // A copy, so that an observer may add or remove observers.
    const QMap<int, ObserverEntry> observers = sink.observers;
    // Ids rise with each registration and the map is sorted by id, so observers are called in the
    // order they were added.
    for (const ObserverEntry& entry : observers)
        if (enabled || entry.scope == KtLog::ObserverScope::AllLevels)
            entry.observer(record);
}

bool IsLogLevelEnabled(std::uint16_t level)
{
    const SinkState& sink = state();
    // The bound also keeps the shift defined, as a 64-bit value must not be shifted by 64 or more.
    // Level 3 tests the mask 8.
    if (level < kLowLevels)
        return (sink.disabledLowLevels & (std::uint64_t(1) << level)) == 0;
    return !sink.disabledLevels.contains(level);
}

namespace KtLog {

int addObserver(Observer observer, ObserverScope scope)
{
    const int id = state().nextObserverId++;
    state().observers.insert(id, ObserverEntry{std::move(observer), scope});
    if (scope == ObserverScope::AllLevels)
        ++state().allLevelObservers;
    return id;
}

void removeObserver(int id)
{
    const auto found = state().observers.constFind(id);
    // An unknown or already removed id ends here, so the count below falls only for an entry that
    // is really there. The scope is read before the erase, which invalidates the iterator.
    if (found == state().observers.constEnd())
        return;
    if (found->scope == ObserverScope::AllLevels)
        --state().allLevelObservers;
    state().observers.erase(found);
}

void setLevelEnabled(std::uint16_t level, bool enabled)
{
    SinkState& sink = state();
    if (level < kLowLevels) {
        const std::uint64_t bit = std::uint64_t(1) << level;
        sink.disabledLowLevels = enabled ? sink.disabledLowLevels & ~bit : sink.disabledLowLevels | bit;
    } else if (enabled) {
        sink.disabledLevels.remove(level);
    } else {
        sink.disabledLevels.insert(level);
    }
}

void enableAllLevels()
{
    state().disabledLowLevels = 0;
    state().disabledLevels.clear();
}

void setFileEnabled(bool enabled)
{
    state().fileWanted = enabled;
    if (!enabled)
        state().file.close();
}

void flush()
{
    state().file.flush();
}

void shutdown()
{
    state().file.shutdown();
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

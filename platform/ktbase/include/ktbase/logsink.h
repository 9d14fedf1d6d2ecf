#pragma once

// The base library's log sink. Every line of an enabled level goes to the log file
// in the log folder ("<folder>/ktlog.txt", appended) and to the registered
// observers. A line of a disabled level (its text is empty) reaches only observers
// registered for all levels; without such an observer it costs nothing, so that
// chatty levels can be switched off on the paint path.
//
// The file is written in blocks by a writer thread of this library (a block of 1 MiB
// goes when it is full, and what there is with the first line a second or more after
// the last block, at flush(), at a change of folder, at shutdown() and at exit): a line
// costs its caller a few hundred nanoseconds and never a wait for the disk, and the
// writer wakes once per block, so logging stays on in paint paths. No timer pushes a
// block out: a crash loses the block being filled.

#include <QString>

#include <cstdint>
#include <functional>

// Delivers one line. text is UTF-16 and 0-terminated (null counts as empty);
// libraryFileName names the library that wrote it.
void DoLog2(std::uint16_t level, const char* module, const char* file, std::uint16_t line, const char* tag,
            const char16_t* text, const char* libraryFileName);

// Whether lines of this level are wanted; every level is, until switched off.
bool IsLogLevelEnabled(std::uint16_t level);

namespace KtLog {

struct LogLine
{
    std::uint16_t level = 0;
    QString module;
    QString file;
    std::uint16_t line = 0;
    QString tag;
    QString text;
    QString libraryFileName;
};

using Observer = std::function<void(const LogLine&)>;

enum class ObserverScope {
    EnabledLevels, // lines of enabled levels only
    AllLevels,     // also the empty lines of disabled levels
};

// Answers an id for removeObserver.
int addObserver(Observer observer, ObserverScope scope = ObserverScope::EnabledLevels);
void removeObserver(int id);

void setLevelEnabled(std::uint16_t level, bool enabled);
// Every level enabled again.
void enableAllLevels();

// Whether lines are written to the log file (on by default); observers are told either way.
void setFileEnabled(bool enabled);
// Returns once the file holds every line so far.
void flush();
// The log library's shut-down phase: flushes and ends the writer thread, before the
// application object goes; later lines are written by the thread that logs them.
void shutdown();

// The folder of the log file; created when the first line is written. An empty
// path restores the default ("<user cache location>/entglimmerix-host/log").
void setLogFolder(const QString& folder);
QString logFolder();
// The full path of the log file.
QString logFilePath();

} // namespace KtLog

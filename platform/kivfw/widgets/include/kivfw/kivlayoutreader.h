#pragma once

#include <QString>

class KivFrameWindow;
class QWidget;

// Turns a layout file ("xmlui" root, one element per widget) into a frame window with its
// widget tree. Parsed layouts are kept by path, so building the same layout again neither
// reads nor parses the file. Must be used on the GUI thread.
class KivLayoutReader
{
public:
    // Builds the frame window named name (empty: the first one) of the layout at path.
    // On failure nothing is built: the answer is null and error, when given, reads
    // "<file>:<line>:<column>: <what is wrong>".
    static KivFrameWindow* createFromXml(const QString& path, const QString& name, QWidget* parent,
                                         QString* error = nullptr);
    // Reads and keeps the layout at path without building it, so that its first build
    // parses nothing; false (with error, when given) if it cannot be read.
    static bool preload(const QString& path, QString* error = nullptr);
    // Forgets every parsed layout and font file.
    static void clearCache();
};

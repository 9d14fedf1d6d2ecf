#pragma once

#include "layoutdocument.h"

#include <memory>

class QIODevice;

// Reads a layout file into checked nodes. Every element must be a class of the
// dynamic-create table (or the frame window at the top); any fault gives an error
// naming the file, line and column and no document.
class KivLayoutParser
{
public:
    static std::shared_ptr<const KivLayoutDocument> parse(const QString& path, QString* error);
    // The same for a layout read already; path names it in errors and anchors its font files.
    static std::shared_ptr<const KivLayoutDocument> parse(QIODevice& layout, const QString& path, QString* error);
    // "<file>:<line>:<column>: <what>", the form of every layout and font file error.
    static QString located(const QString& path, qint64 line, qint64 column, const QString& what);
};

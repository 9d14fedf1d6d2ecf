/*
 * Builds a frame window from a layout in two steps: the file is parsed into a document, kept by
 * path, and the chosen window node of that document is handed to the builder. Later calls for the
 * same path, preloads included, skip the parse until the cache is cleared.
 */
#include "kivfw/kivlayoutreader.h"

#include "fontcatalog.h"
#include "kivfw/kivframewindow.h"
#include "layoutbuilder.h"
#include "layoutparser.h"

#include <QDebug>
#include <QHash>

#include <memory>

namespace {

QHash<QString, std::shared_ptr<const KivLayoutDocument>>& documents()
{
    static QHash<QString, std::shared_ptr<const KivLayoutDocument>> s_documents;
    return s_documents;
}

// A failed parse is not cached, so the next call reads the file again. A cache hit leaves error
// untouched.
std::shared_ptr<const KivLayoutDocument> document(const QString& path, QString* error)
{
    auto cached = documents().constFind(path);
    if (cached != documents().constEnd())
        return cached.value();
    std::shared_ptr<const KivLayoutDocument> parsed = KivLayoutParser::parse(path, error);
    if (parsed)
        documents().insert(path, parsed);
    return parsed;
}

} // namespace

KivFrameWindow* KivLayoutReader::createFromXml(const QString& path, const QString& name, QWidget* parent,
                                               QString* error)
{
    QString problem;
    KivFrameWindow* frame = nullptr;
    // The shared pointer keeps the document, and the node that window points into, alive through
    // the build even if the cache is cleared meanwhile.
    if (std::shared_ptr<const KivLayoutDocument> layout = document(path, &problem)) {
        const KivLayoutNode* window = nullptr;
        for (const KivLayoutNode& candidate : layout->windows) {
            // An empty name takes the first window in the file, and of several windows with the
            // same name the first wins.
            if (name.isEmpty() || candidate.objectName == name) {
                window = &candidate;
                break;
            }
        }
        if (window)
            frame = KivLayoutBuilder::build(*layout, *window, parent, &problem);
        else
            problem = QStringLiteral("%1:0:0: no KivFrameWindow named \"%2\"").arg(path, name);
    }
    if (!frame)
        qWarning().noquote() << "kivfw: layout not built:" << problem;
    if (error)
        *error = frame ? QString() : problem;
    return frame;
}

bool KivLayoutReader::preload(const QString& path, QString* error)
{
    QString problem;
    const bool read = document(path, &problem) != nullptr;
    if (error)
        *error = problem;
    return read;
}

void KivLayoutReader::clearCache()
{
    documents().clear();
    KivFontCatalog::clearCache();
}

// Draws the pictures of the component's bundle or of the framework's bundle into a folder,
// with a resource collection file listing them, or the sandbox's icon in the folders of an
// icon theme:
//   glimmerix-artwork component|framework|icon <output folder>
#include "catalogue.h"
#include "gifwriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// Writes only when the bytes differ, so that an unchanged picture keeps its time stamp.
bool writeIfChanged(const QString& path, const QByteArray& bytes)
{
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes)
        return true;
    current.close();
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray encode(const QImage& image, const QString& path)
{
    QByteArray bytes;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("gif")) {
        const QString temporary = path + QStringLiteral(".tmp");
        if (artwork::writeGif(image, temporary)) {
            QFile file(temporary);
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
            file.remove();
        }
        return bytes;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool jpeg = suffix == QLatin1String("jpg");
    const QImage stored =
        jpeg ? image.convertToFormat(QImage::Format_RGB32) : image.convertToFormat(QImage::Format_ARGB32);
    if (!stored.save(&buffer, jpeg ? "JPG" : "PNG", jpeg ? 90 : -1))
        bytes.clear();
    return bytes;
}

int writePictures(const std::vector<artwork::Picture>& pictures, const QString& folder, const QString& qrcPath,
                  const QString& prefix, const QString& fileFolder)
{
    QString qrc;
    QTextStream list(&qrc);
    list << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"" << prefix << "\">\n";
    for (const artwork::Picture& picture : pictures) {
        const QImage image = picture.draw();
        if (image.size() != picture.size) {
            std::fprintf(stderr, "glimmerix-artwork: %s drawn at the wrong size\n", qPrintable(picture.path));
            return 1;
        }
        const QString relative = fileFolder.isEmpty() ? picture.path : fileFolder + QLatin1Char('/') + picture.path;
        const QString target = folder + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(target).path());
        const QByteArray bytes = encode(image, target);
        if (bytes.isEmpty() || !writeIfChanged(target, bytes)) {
            std::fprintf(stderr, "glimmerix-artwork: cannot write %s\n", qPrintable(target));
            return 1;
        }
        list << "  <file>" << relative << "</file>\n";
    }
    list << "</qresource>\n</RCC>\n";
    list.flush();
    // The list is always rewritten: it is what the resource compiler's step depends on.
    QSaveFile listFile(qrcPath);
    if (!(listFile.open(QIODevice::WriteOnly) && listFile.write(qrc.toUtf8()) == qrc.toUtf8().size()
          && listFile.commit())) {
        std::fprintf(stderr, "glimmerix-artwork: cannot write %s\n", qPrintable(qrcPath));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Text is drawn with the font database, which needs a GUI application; no window opens.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform asks for a runtime folder; a build (as root, in a container) often
    // has none, and each run would warn about it on the build's output.
    QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: glimmerix-artwork component|framework|icon <output folder>\n");
        return 2;
    }
    const QString mode = arguments.at(1);
    const QString folder = QDir(arguments.at(2)).absolutePath();
    QDir().mkpath(folder);
    if (mode == QLatin1String("component"))
        return writePictures(artwork::componentPictures(), folder, folder + QStringLiteral("/images.qrc"),
                             QStringLiteral("/theme/entglimmerix/resources"), QStringLiteral("image"));
    if (mode == QLatin1String("framework"))
        return writePictures(artwork::frameworkPictures(), folder, folder + QStringLiteral("/kivfw.qrc"),
                             QStringLiteral("/theme/kivfw"), QString());
    if (mode == QLatin1String("icon"))
        return writePictures(artwork::iconPictures(), folder, folder + QStringLiteral("/icons.qrc"), QString(),
                             QString());
    std::fprintf(stderr, "glimmerix-artwork: unknown set %s\n", qPrintable(mode));
    return 2;
}

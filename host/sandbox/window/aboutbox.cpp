/*
 * Composes the version report of the About box and shows it in a message box. show() takes the
 * whole body from text(), which reads the library's state at that moment, so a box opened later
 * can report a different state.
 */
#include "aboutbox.h"

#include "hostkit/componentlibrary.h"
#include "hostkit/hostkit.h"

#include <QMessageBox>
#include <QStringList>
#include <QtGlobal>

namespace aboutbox {

QString text(const ComponentLibrary& library, const QString& componentPath)
{
    // A loaded library reports its own file path; otherwise the path given by the caller stands
    // in, as "not loaded (path)". A loaded library with an empty version reads "entglimmerix of no
    // version (path)".
    const QString component =
        library.isLoaded() ? QStringLiteral("entglimmerix %1 (%2)")
                                 .arg(library.version().isEmpty() ? QStringLiteral("of no version") : library.version(),
                                      library.filePath())
                           : QStringLiteral("not loaded (%1)").arg(componentPath);
    // The empty second entry becomes a blank line under the title once joined.
    return QStringList{
        QStringLiteral("glimmerix sandbox: a desktop host client for the component"), QString(),
        QStringLiteral("component: %1").arg(component), QStringLiteral("host kit: %1").arg(HostKit::version()),
        QStringLiteral("Qt: %1 (built with %2)").arg(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR))}
        .join(QLatin1Char('\n'));
}

void show(QWidget* parent, const ComponentLibrary& library, const QString& componentPath)
{
    // Opened, not run in a loop of its own: the sandbox goes on meanwhile.
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("About glimmerix sandbox"),
                                text(library, componentPath), QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("aboutBox"));
    // Qt would otherwise guess the format, and a path containing markup characters could be shown
    // as rich text.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace aboutbox

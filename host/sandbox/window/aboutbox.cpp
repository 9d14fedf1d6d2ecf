#include "aboutbox.h"

#include "hostkit/version.h"

#include <QMessageBox>
#include <QStringList>
#include <QtGlobal>

namespace aboutbox {

QString text(const QString& componentPath)
{
    const QString version = projectVersion();
    return QStringList{
        QStringLiteral("glimmerix sandbox: a desktop host client for the component"), QString(),
        QStringLiteral("component: entglimmerix %1 (%2)").arg(version, componentPath),
        QStringLiteral("host kit: %1").arg(version),
        QStringLiteral("Qt: %1 (built with %2)").arg(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR))}
        .join(QLatin1Char('\n'));
}

void show(QWidget* parent, const QString& componentPath)
{
    // Opened, not run in a loop of its own: the sandbox goes on meanwhile.
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("About glimmerix sandbox"),
                                text(componentPath), QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("aboutBox"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace aboutbox

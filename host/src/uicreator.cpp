/*
 * Builds frame windows through KivLayoutReader, logging each failure and keeping its error text.
 */
#include "hostkit/uicreator.h"

#include "kivfw/kivlayoutreader.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUiCreator, "glimmerix.hostkit.ui")

KivFrameWindow* HostUiCreator::createFromXml(const QString& layoutPath, const QString& name, QWidget* parent)
{
    QString error;
    KivFrameWindow* window = KivLayoutReader::createFromXml(layoutPath, name, parent, &error);
    // The caller still gets null after a failure, so it must check.
    if (!window) {
        qCWarning(lcUiCreator) << "createFromXml failed:" << error;
        m_layoutErrors.append(error);
    }
    return window;
}

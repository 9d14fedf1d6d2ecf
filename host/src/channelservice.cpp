/*
 * Offers the component the host's channel window and passes its string-based signal connections on
 * to the mic queue. The window is either given through setWindow or made on demand, and only one
 * made here is deleted here.
 */
#include "hostkit/channelservice.h"

#include <QApplication>
#include <QWidget>

HostChannelService::HostChannelService() = default;

HostChannelService::~HostChannelService()
{
    if (m_ownsWindow)
        delete m_window.data();
}

bool HostChannelService::connectSignal(const char* signal, QObject* receiver, const char* slot, int type)
{
    return m_micQueue.connectTo(signal, receiver, slot, type);
}

bool HostChannelService::disconnectSignal(const char* signal, QObject* receiver, const char* slot)
{
    return m_micQueue.disconnectFrom(signal, receiver, slot);
}

QWidget* HostChannelService::getWidget()
{
    // A widget needs a QApplication, so under a plain QCoreApplication the result is null.
    if (!m_window && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        m_ownsWindow = true;
        m_window = new QWidget;
        m_window->setObjectName(QStringLiteral("hostChannelWindow"));
        m_window->setWindowTitle(QStringLiteral("channel"));
        m_window->resize(800, 600);
    }
    return m_window.data();
}

void HostChannelService::setWindow(QWidget* window)
{
    if (m_ownsWindow)
        delete m_window.data();
    m_ownsWindow = false;
    m_window = window;
}

/*
 * Takes the Escape key from the whole application while a card is open, through an event filter
 * that is installed only as long as it is needed. Two flags drive it: one for the open card, one
 * for a press already taken whose release is still due.
 */
#include "cardescapefilter.h"

#include <QCoreApplication>
#include <QKeyEvent>

CardEscapeFilter::CardEscapeFilter(QObject* parent)
    : QObject(parent)
{
}

CardEscapeFilter::~CardEscapeFilter()
{
    uninstall();
}

void CardEscapeFilter::watch()
{
    m_cardOpen = true;
    m_releasePending = false;
    install();
}

void CardEscapeFilter::stop()
{
    m_cardOpen = false;
    // The filter stays until the release arrives; otherwise the host would get a release without
    // its press.
    if (!m_releasePending)
        uninstall();
}

void CardEscapeFilter::install()
{
    if (m_installed || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    m_installed = true;
}

void CardEscapeFilter::uninstall()
{
    if (!m_installed)
        return;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    m_installed = false;
}

bool CardEscapeFilter::isEscape(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Escape;
}

bool CardEscapeFilter::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return isEscape(static_cast<QKeyEvent*>(event)) && takeKey(event);
    default:
        return false;
    }
}

bool CardEscapeFilter::takeKey(QEvent* event)
{
    const auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Accepted here, no shortcut of the host fires on it: the press comes to us.
        if (!m_cardOpen)
            return false;
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        if (m_cardOpen) {
            // Both flags change before the signal, so a slot that calls stop() finds the release
            // pending and leaves the filter installed.
            m_cardOpen = false;
            m_releasePending = true;
            Q_EMIT escapePressed();
            return true;
        }
        return m_releasePending; // the held key repeating
    }
    if (!m_releasePending)
        return false;
    // A held key can send repeated releases; only the real one ends the wait.
    if (!key->isAutoRepeat()) {
        m_releasePending = false;
        if (!m_cardOpen)
            uninstall();
    }
    return true;
}

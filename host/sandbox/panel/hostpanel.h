#pragma once

#include "hostapi/iunk.h"

#include <QList>
#include <QWidget>

class FaultPanel;
class QComboBox;
class QLineEdit;
class QPushButton;
class SandboxSession;

// What the host lets a person do to the component: load and unload it, choose its
// language and the logged-in user, enter and leave the channel, change sub-channel, set the mic
// queue and its holder, start and stop video together, and switch backend faults.
class HostPanel : public QWidget
{
    Q_OBJECT
public:
    explicit HostPanel(SandboxSession& session, QWidget* parent = nullptr);

    FaultPanel& faults() { return *m_faults; }

    // User ids in any separation ("10001, 10002 4294987301"); the numbers that are ids.
    static QList<UID_T> parseUids(const QString& text);

private:
    QWidget* componentBox();
    QWidget* userBox();
    QWidget* channelBox();
    QWidget* micQueueBox();
    QWidget* videoBox();
    void updateStates();

    SandboxSession& m_session;
    FaultPanel* m_faults = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_unload = nullptr;
    QComboBox* m_language = nullptr;
    QPushButton* m_enter = nullptr;
    QPushButton* m_leave = nullptr;
    QComboBox* m_user = nullptr;
    QComboBox* m_subChannel = nullptr;
    QLineEdit* m_queue = nullptr;
    QLineEdit* m_holder = nullptr;
    QLineEdit* m_video = nullptr;
};

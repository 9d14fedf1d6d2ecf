/*
 * Builds the column of group boxes from which a person drives the session, and passes each choice
 * on to SandboxSession or, for faults, to FaultPanel. Each box method creates its widgets, fills
 * them from the session or the sample channel and only then connects them, so filling them changes
 * nothing in the session. Text fields are read when their button is pressed, through parseUids.
 * The load and channel buttons follow the session's own signals through updateStates.
 */
#include "hostpanel.h"

#include "faultpanel.h"

#include "common/namedbutton.h"
#include "common/wheelguard.h"
#include "session/samplechannel.h"
#include "session/sandboxsession.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The counterpart of parseUids: ids 10001 and 10002 become "10001, 10002", which parseUids reads
// back as the same list.
QString joinUids(const QList<UID_T>& uids)
{
    QStringList parts;
    for (UID_T uid : uids)
        parts.append(QString::number(uid));
    return parts.join(QStringLiteral(", "));
}

QHBoxLayout* sideBySide(QWidget* left, QWidget* right)
{
    // The row has no parent yet; it gets its owner when the caller adds it to a form.
    auto* row = new QHBoxLayout;
    row->addWidget(left);
    row->addWidget(right);
    return row;
}

QGroupBox* group(const QString& title, QLayout* layout, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    // The box takes ownership of the layout, and the widgets in it become the box's children,
    // although they were created with the panel as parent.
    box->setLayout(layout);
    return box;
}

} // namespace

HostPanel::HostPanel(SandboxSession& session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("hostPanel"));
    auto* layout = new QVBoxLayout(this);
    // The box methods come before updateStates because they create the four buttons it uses
    // without a null check.
    layout->addWidget(componentBox());
    layout->addWidget(userBox());
    layout->addWidget(channelBox());
    layout->addWidget(micQueueBox());
    layout->addWidget(videoBox());
    m_faults = new FaultPanel(session.backend(), this);
    auto* backendLayout = new QVBoxLayout;
    backendLayout->addWidget(m_faults);
    layout->addWidget(group(QStringLiteral("Backend"), backendLayout, this));
    layout->addStretch(1);

    connect(&session, &SandboxSession::loadedChanged, this, &HostPanel::updateStates);
    connect(&session, &SandboxSession::channelChanged, this, &HostPanel::updateStates);
    updateStates();
    // The panel scrolls: turning the wheel over it must not change a value on the way.
    WheelGuard::guardValueWidgets(*this);
}

QList<UID_T> HostPanel::parseUids(const QString& text)
{
    // Anything but a digit separates, so "10001;x10002" gives 10001 and 10002, and a minus sign is
    // simply skipped. The expression is static and is built once for all calls.
    static const QRegularExpression separators(QStringLiteral("[^0-9]+"));
    QList<UID_T> uids;
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const UID_T uid = part.toULongLong(&ok);
        // A number too large for 64 bits fails the conversion and is left out, as is 0, which the
        // mic queue uses for no holder. Order and duplicates are kept: "7 0 5 7" gives 7, 5, 7.
        if (ok && uid != 0)
            uids.append(uid);
    }
    return uids;
}

QWidget* HostPanel::componentBox()
{
    m_load = namedButton(QStringLiteral("Load"), QStringLiteral("loadComponent"), this);
    m_unload = namedButton(QStringLiteral("Unload"), QStringLiteral("unloadComponent"), this);
    connect(m_load, &QPushButton::clicked, &m_session, &SandboxSession::load);
    connect(m_unload, &QPushButton::clicked, &m_session, &SandboxSession::unload);
    m_language = new QComboBox(this);
    m_language->setObjectName(QStringLiteral("componentLanguage"));
    m_language->addItem(QStringLiteral("as the system's (LANGUAGE, LANG)"), QString());
    m_language->addItem(QStringLiteral("中文"), QStringLiteral("zh_CN"));
    m_language->addItem(QStringLiteral("English"), QStringLiteral("en"));
    const QString language = m_session.componentLanguage();
    // A language set in the session but not listed here gets an entry of its own, so the lookup
    // below finds it and the box shows what is really in use.
    if (m_language->findData(language) < 0)
        m_language->addItem(language, language);
    m_language->setCurrentIndex(m_language->findData(language));
    // Connected after the selection above, so that showing the session's language does not set it
    // again.
    connect(m_language, &QComboBox::currentIndexChanged, this,
            [this] { m_session.setComponentLanguage(m_language->currentData().toString()); });
    auto* form = new QFormLayout;
    form->addRow(sideBySide(m_load, m_unload));
    form->addRow(QStringLiteral("language"), m_language);
    return group(QStringLiteral("Component"), form, this);
}

QWidget* HostPanel::userBox()
{
    m_user = new QComboBox(this);
    m_user->setObjectName(QStringLiteral("loggedInUser"));
    // The candidates come from the sample data; the session supplies the nick shown before each
    // id.
    const QList<UID_T> candidates = SampleChannel::loginCandidates();
    for (UID_T uid : candidates)
        m_user->addItem(QStringLiteral("%1 (%2)").arg(m_session.nickOf(uid)).arg(uid),
                        QVariant::fromValue<qulonglong>(uid));
    // The session's user may be none of the candidates. It is then added by its bare number, so
    // that the box does not name someone else or nobody.
    if (!candidates.contains(m_session.loggedInUser()))
        m_user->addItem(QString::number(m_session.loggedInUser()),
                        QVariant::fromValue<qulonglong>(m_session.loggedInUser()));
    // Ids are stored and looked up as qulonglong alike, so the comparison is between values of one
    // type and keeps ids above 32 bits whole.
    m_user->setCurrentIndex(m_user->findData(QVariant::fromValue<qulonglong>(m_session.loggedInUser())));
    connect(m_user, &QComboBox::currentIndexChanged, this,
            [this] { m_session.setLoggedInUser(m_user->currentData().value<qulonglong>()); });
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("logged in as"), m_user);
    return group(QStringLiteral("User"), form, this);
}

QWidget* HostPanel::channelBox()
{
    m_enter = namedButton(QStringLiteral("Enter channel"), QStringLiteral("enterChannel"), this);
    m_leave = namedButton(QStringLiteral("Leave channel"), QStringLiteral("leaveChannel"), this);
    m_subChannel = new QComboBox(this);
    m_subChannel->setObjectName(QStringLiteral("subChannel"));
    for (const SampleChannel::SubChannel& sub : SampleChannel::subChannels())
        m_subChannel->addItem(QStringLiteral("%1 (%2)").arg(sub.name, QString::number(sub.id)), sub.id);
    // As with the user, the current sub-channel is selected before the connection is made, so
    // building the panel causes no change of sub-channel.
    m_subChannel->setCurrentIndex(m_subChannel->findData(m_session.subChannel()));
    connect(m_enter, &QPushButton::clicked, &m_session, &SandboxSession::enterChannel);
    connect(m_leave, &QPushButton::clicked, &m_session, &SandboxSession::leaveChannel);
    connect(m_subChannel, &QComboBox::currentIndexChanged, this,
            [this] { m_session.changeSubChannel(m_subChannel->currentData().toUInt()); });
    auto* form = new QFormLayout;
    form->addRow(sideBySide(m_enter, m_leave));
    form->addRow(QStringLiteral("sub-channel"), m_subChannel);
    return group(QStringLiteral("Channel %1").arg(SampleChannel::kChannelId), form, this);
}

QWidget* HostPanel::micQueueBox()
{
    // The default queue must not be empty: its first user is taken as the holder without a check.
    const QList<UID_T> queue = SampleChannel::defaultMicQueue();
    m_queue = new QLineEdit(joinUids(queue), this);
    m_queue->setObjectName(QStringLiteral("micQueueUids"));
    m_holder = new QLineEdit(QString::number(queue.constFirst()), this);
    m_holder->setObjectName(QStringLiteral("micHolder"));
    auto* apply = namedButton(QStringLiteral("Set queue"), QStringLiteral("setMicQueue"), this);
    auto* clear = namedButton(QStringLiteral("Clear"), QStringLiteral("clearMicQueue"), this);
    connect(apply, &QPushButton::clicked, this, [this] {
        // Only the first id in the holder field counts: "10002 10003" makes 10002 the holder. A
        // field without a usable id passes 0. The holder is not checked here against the queue.
        const QList<UID_T> holder = parseUids(m_holder->text());
        m_session.setMicQueue(parseUids(m_queue->text()), holder.isEmpty() ? 0 : holder.constFirst());
    });
    // Clearing acts on the session alone. Both fields keep their text, so "Set queue" can put the
    // same queue back.
    connect(clear, &QPushButton::clicked, &m_session, &SandboxSession::clearMicQueue);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("users"), m_queue);
    form->addRow(QStringLiteral("holder"), m_holder);
    form->addRow(sideBySide(apply, clear));
    return group(QStringLiteral("Mic queue"), form, this);
}

QWidget* HostPanel::videoBox()
{
    m_video = new QLineEdit(joinUids(SampleChannel::defaultVideoTogether()), this);
    m_video->setObjectName(QStringLiteral("videoTogetherUids"));
    auto* start = namedButton(QStringLiteral("Start"), QStringLiteral("startVideoTogether"), this);
    auto* stop = namedButton(QStringLiteral("Stop"), QStringLiteral("stopVideoTogether"), this);
    // The field is parsed at the click, so edits made while video together runs have no effect
    // until the next start.
    connect(start, &QPushButton::clicked, this, [this] { m_session.startVideoTogether(parseUids(m_video->text())); });
    connect(stop, &QPushButton::clicked, &m_session, &SandboxSession::stopVideoTogether);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("users"), m_video);
    form->addRow(sideBySide(start, stop));
    return group(QStringLiteral("Video together (ticket action)"), form, this);
}

void HostPanel::updateStates()
{
    // Read from the session and not from which button was pressed, so a load or channel entry
    // started elsewhere, as main does at startup, also switches the buttons. In each pair exactly
    // one is enabled.
    m_load->setEnabled(!m_session.isLoaded());
    m_unload->setEnabled(m_session.isLoaded());
    m_enter->setEnabled(!m_session.isInChannel());
    m_leave->setEnabled(m_session.isInChannel());
}

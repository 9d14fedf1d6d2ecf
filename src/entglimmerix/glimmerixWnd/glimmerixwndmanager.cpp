#include "glimmerixwndmanager.h"

#include "glimmerixwindow.h"
#include "logstream.h"
#include "onaircardmgr.h"

#include "kivfw/kivlayoutreader.h"

namespace {

const QString kCardLayout = QStringLiteral(":/theme/entglimmerix/resources/layout/GlimmerixTitle.xml");

} // namespace

GlimmerixWndManager::GlimmerixWndManager(OnAirCardMgr* cardMgr, QObject* parent)
    : QObject(parent)
    , m_pWindow(nullptr)
    , m_pCardMgr(cardMgr)
{
    m_pWindow = new GlimmerixWindow(this);
    // Read at channel entry, so that the first hover builds the card without parsing it; a
    // layout that cannot be read is reported when the card is built.
    KivLayoutReader::preload(kCardLayout);
}

GlimmerixWndManager::~GlimmerixWndManager()
{
    m_checkTimer.stop();
    delete m_pWindow;
    m_pWindow = nullptr;
}

bool GlimmerixWndManager::IsGlimmerixWndOpen()
{
    if (!m_pWindow || !m_pWindow->CoreWindowIsExist())
        return false;
    GLOG(kLogInfo, "GlimmerixWndManager::IsGlimmerixWndOpen")
        << "glimmerix window is exist,can not show another glimmerix window";
    return true;
}

void GlimmerixWndManager::createWindow(const CardRule& rule, QWidget* parent)
{
    if (!m_pWindow)
        return;
    m_pWindow->CreateCoreWindow(kCardLayout, parent);
    m_pWindow->initCard(rule);
}

void GlimmerixWndManager::fillNobleInfo(const NobleInfo& info)
{
    if (m_pWindow)
        m_pWindow->fillNobleInfo(info);
}

void GlimmerixWndManager::fillSingerInfo(const SingerInfo& info)
{
    if (m_pWindow)
        m_pWindow->fillSingerInfo(info);
    for (const QString& path : info.imagePaths)
        addUserImage(path);
}

void GlimmerixWndManager::setActivityVisible(bool visible)
{
    if (m_pWindow)
        m_pWindow->setActivityVisible(visible);
}

void GlimmerixWndManager::showWindow(const QPoint& point, const QSize& size)
{
    if (!m_pWindow)
        return;
    // By member: a signature given as text is parsed on every card.
    connect(m_pWindow, &GlimmerixWindow::closeEvent, this, &GlimmerixWndManager::onWindowClose, Qt::UniqueConnection);
    connect(m_pWindow, &GlimmerixWindow::openURL, this, &GlimmerixWndManager::onWindowOpenURL, Qt::UniqueConnection);
    m_pWindow->show(point.x(), point.y(), size);
    // Also when show refused: the watch removes the hidden card.
    connect(&m_checkTimer, &QTimer::timeout, this, &GlimmerixWndManager::onCheckCursorInWnd, Qt::UniqueConnection);
    m_checkTimer.start(kCursorWatchInterval);
}

void GlimmerixWndManager::setSubscribeState(UID_T uid, bool subscribed)
{
    if (m_pWindow)
        m_pWindow->setSubscribeState(uid, subscribed);
}

void GlimmerixWndManager::addUserImage(const QString& path)
{
    if (m_pWindow)
        m_pWindow->addUserImage(path);
}

void GlimmerixWndManager::updateMedalImage(quint32 medalId, const QString& path)
{
    if (m_pWindow)
        m_pWindow->updateMedalImage(medalId, path);
}

void GlimmerixWndManager::updateCarImage(quint32 carId, const QString& path)
{
    if (m_pWindow)
        m_pWindow->updateCarImage(carId, path);
}

void GlimmerixWndManager::onWindowClose()
{
    m_checkTimer.stop();
    if (m_pWindow)
        m_pWindow->closeWindow();
}

void GlimmerixWndManager::onWindowOpenURL(QString url, bool flag)
{
    if (m_pCardMgr)
        m_pCardMgr->OpenUrl(url, flag);
}

void GlimmerixWndManager::onCheckCursorInWnd()
{
    // A frame that went by itself (closed by the window system) leaves nothing to watch.
    if (!m_pWindow || !m_pWindow->frame()) {
        m_checkTimer.stop();
        return;
    }
    m_pWindow->checkLeave();
}

/*
 * Runs a small tips window that closes itself once the pointer has left it. showTips builds the
 * frame, wires its labels and starts a repeating timer; after that either the background's leave
 * signal or a timer tick can close it, both by the same geometry test. The frame is held by a
 * QPointer, so each slot must allow for its being gone already.
 */
#include "glimmerixtipsmgr.h"

#include "cardframe.h"
#include "cardsites.h"
#include "entryapi.h"
#include "modulemgr.h"
#include "onaircardmgr.h"

#include "kivfw/kivframeitem.h"
#include "kivfw/kivframewindow.h"
#include "kivfw/kivlabelwidget.h"

#include <QCursor>

namespace {

const QString kTipsLayout = QStringLiteral(":/theme/entglimmerix/resources/layout/GlimmerixTips.xml");

} // namespace

GlimmerixTipsMgr::GlimmerixTipsMgr(OnAirCardMgr* cardMgr, QObject* parent)
    : QObject(parent)
    , m_pCardMgr(cardMgr)
{
    connect(&m_closeCheck, SIGNAL(timeout()), this, SLOT(onCheckMouseInWndTimeOut()));
}

GlimmerixTipsMgr::~GlimmerixTipsMgr()
{
    m_closeCheck.stop();
    // A parent widget may have destroyed the frame earlier; the QPointer is null then, which
    // prevents a second delete.
    if (m_pTipsFrame) {
        delete m_pTipsFrame.data();
        m_pTipsFrame = nullptr;
    }
}

bool GlimmerixTipsMgr::showTips(UID_T uid, const QPoint& topLeft, QWidget* parent)
{
    if (m_pTipsFrame)
        return false;
    const comptr<IZQUICreator> creator = EntryApi::getUICreatorPtr();
    if (!creator)
        return false;
    m_pTipsFrame = creator->createFromXml(kTipsLayout, QString(), parent);
    if (!m_pTipsFrame)
        return false;
    glimmerix::prepareFloatingFrame(m_pTipsFrame.data());
    if (auto* know = m_pTipsFrame->findChild<KivLabelWidget*>(QStringLiteral("knowLabel"))) {
        // The uid travels on the label itself, and onKnowLabelClicked reads it back from there.
        know->setProperty("property_uid", QVariant::fromValue<qulonglong>(uid));
        connect(know, SIGNAL(clicked()), this, SLOT(onKnowLabelClicked()), Qt::UniqueConnection);
    }
    if (auto* renew = m_pTipsFrame->findChild<KivLabelWidget*>(QStringLiteral("xuFeiLabel")))
        connect(renew, SIGNAL(clicked()), this, SLOT(onXuFeiLabelClicked()), Qt::UniqueConnection);
    if (auto* background = m_pTipsFrame->findChild<KivFrameItemEx*>(QStringLiteral("TipsBg")))
        connect(background, SIGNAL(leaved()), this, SLOT(onMouseleaveWnd()), Qt::UniqueConnection);
    m_pTipsFrame->setRealFrameGeometry(QRect(topLeft, m_pTipsFrame->size()));
    m_pTipsFrame->updateShape();
    m_pTipsFrame->show();
    m_closeCheck.start(kCloseCheckInterval);
    return true;
}

bool GlimmerixTipsMgr::isMouseOutside() const
{
    // Needs a live frame, which both callers check first. For a window with its top at 200 and a
    // height of 80, rows 200 to 295 count as inside: 279 is its last row, plus the slack of 16.
    return !m_pTipsFrame->geometry().adjusted(0, 0, 0, kBottomSlack).contains(QCursor::pos());
}

void GlimmerixTipsMgr::closeTips()
{
    if (m_pTipsFrame)
        m_pTipsFrame->close();
}

void GlimmerixTipsMgr::onXuFeiLabelClicked()
{
    if (!qobject_cast<KivLabelWidget*>(sender()))
        return;
    if (ModuleMgr* moduleMgr = ModuleMgr::instance())
        moduleMgr->openUrl(CardSites::fromSettings().mainPage(QStringLiteral("/i/privilege/noble")), true);
}

void GlimmerixTipsMgr::onKnowLabelClicked()
{
    auto* label = qobject_cast<KivLabelWidget*>(sender());
    if (!label || !m_pCardMgr)
        return;
    const UID_T uid = label->property("property_uid").toULongLong();
    if (ModuleMgr* moduleMgr = ModuleMgr::instance())
        moduleMgr->getImid(uid);
    closeTips();
}

void GlimmerixTipsMgr::onMouseleaveWnd()
{
    // The leave signal also comes when the pointer moves into the slack below the window, so the
    // position is tested again before closing.
    if (!m_pTipsFrame || !isMouseOutside())
        return;
    m_closeCheck.stop();
    closeTips();
}

void GlimmerixTipsMgr::onCheckMouseInWndTimeOut()
{
    // The frame can vanish between two ticks, and then the repeating timer has nothing left to
    // watch.
    if (!m_pTipsFrame) {
        m_closeCheck.stop();
        return;
    }
    if (isMouseOutside()) {
        closeTips();
        m_closeCheck.stop();
    }
}

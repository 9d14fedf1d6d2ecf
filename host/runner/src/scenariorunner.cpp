/*
 * Plays a scenario against a component hosted by HostKit, one step after another. The constructor
 * fills a table from action names to member functions; run logs each step, looks its action up
 * there, calls the function and stops at the first failure. The functions drive the host's
 * services, the painter or the simulator, and many of them append what came of it to the shared
 * event log, which expect searches from the last mark on. Waiting is done in a running event loop,
 * so timers and posted events go on meanwhile. However the steps end, run unloads a component
 * still marked as loaded before it writes the closing line.
 */
#include "hostrunner/scenariorunner.h"

#include "cardprobe.h"
#include "cardwatcher.h"
#include "hostrunner/eventlog.h"
#include "jsonfields.h"
#include "picturematcher.h"

#include "hostkit/framewindows.h"
#include "hostkit/hostkit.h"

#include "glimmerixbackend/backendsimulator.h"
#include "glimmerixwire/wirejson.h"
#include "kivfw/kivframewindow.h"
#include "kivfw/kthttpmanager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QTimer>

#include <map>

using namespace jsonfields;

namespace {

// How long an expect that isn't an absence may wait when its step gives no "within".
constexpr int kDefaultExpectWithinMs = 3000;
// How long run keeps the event loop going after cancelling the requests, so that whatever the
// cancelling posts is handled before the closing line.
constexpr int kSettleMs = 50;

// A missing "via", or one that isn't a text, counts as "both", because toString then answers its
// default; any other unknown text is an error.
bool parseDelivery(const QJsonObject& step, ChannelDelivery* delivery, QString* error)
{
    const QString via = step.value(QLatin1String("via")).toString(QStringLiteral("both"));
    if (via == QLatin1String("both"))
        *delivery = ChannelDelivery::Both;
    else if (via == QLatin1String("signals"))
        *delivery = ChannelDelivery::Signals;
    else if (via == QLatin1String("named"))
        *delivery = ChannelDelivery::Named;
    else {
        *error = QStringLiteral("via: expected \"signals\", \"named\" or \"both\"");
        return false;
    }
    return true;
}

bool parseView(const QJsonObject& step, IndicatorView* view, QString* error)
{
    if (!indicatorViewFromName(step.value(QLatin1String("view")).toString(), view)) {
        *error = QStringLiteral("view: expected \"onair\", \"maixu\" or \"userlist\"");
        return false;
    }
    return true;
}

// Takes exactly two JSON numbers. A value that isn't an array reads as an empty one and fails the
// size test. The point is written on success alone, so the caller's default survives a refusal.
bool parsePoint(const QJsonValue& value, QPoint* point)
{
    const QJsonArray pair = value.toArray();
    if (pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble())
        return false;
    *point = QPoint(pair[0].toInt(), pair[1].toInt());
    return true;
}

// "appid" / "appid_ent" or the number.
std::optional<std::uint32_t> parseAppId(const QJsonValue& value)
{
    if (const auto conn = glimmerix::wire::connectionNamed(value.toString().toStdString()))
        return glimmerix::wire::appIdOf(*conn);
    return toU32(value);
}

// Starts a log line; the callers insert their own fields and then append it.
QJsonObject event(const QString& name)
{
    return QJsonObject{{QStringLiteral("event"), name}};
}

// A step's optional "result" is what the component's call must have answered.
bool matchesExpectedResult(const QJsonObject& step, bool result, const QString& call, QString* error)
{
    // Without "result" either answer passes. A "result" that isn't a boolean reads as false.
    if (step.contains(QLatin1String("result")) && step.value(QLatin1String("result")).toBool() != result) {
        *error = QStringLiteral("%1 answered %2").arg(call, result ? QStringLiteral("true") : QStringLiteral("false"));
        return false;
    }
    return true;
}

} // namespace

// The simulator may be null; the steps that need it check for that and fail with an error.
ScenarioRunner::ScenarioRunner(HostKit& kit, EventLog& log, glimmerix::backend::BackendSimulator* simulator,
                               QString componentPath)
    : m_kit(kit)
    , m_log(log)
    , m_simulator(simulator)
    , m_componentPath(std::move(componentPath))
    , m_saveFolder(QDir::currentPath())
    , m_cardWatcher(std::make_unique<CardWatcher>(log))
{
    // The functions share one signature: each gets the step's whole JSON object, returns whether
    // it succeeded and puts the reason for a failure in *error. A new action needs an entry here
    // or in one of the two add functions called below, or run reports it as unknown.
    m_actions = {
        {QStringLiteral("load"), &ScenarioRunner::load},
        {QStringLiteral("unload"), &ScenarioRunner::unload},
        {QStringLiteral("setLoggedInUser"), &ScenarioRunner::setLoggedInUser},
        {QStringLiteral("addUser"), &ScenarioRunner::addUser},
        {QStringLiteral("removeUser"), &ScenarioRunner::removeUser},
        {QStringLiteral("setMicQueue"), &ScenarioRunner::setMicQueue},
        {QStringLiteral("enterChannel"), &ScenarioRunner::enterChannel},
        {QStringLiteral("leaveChannel"), &ScenarioRunner::leaveChannel},
        {QStringLiteral("subChannel"), &ScenarioRunner::subChannel},
        {QStringLiteral("buddyInfo"), &ScenarioRunner::buddyInfo},
        {QStringLiteral("ticketAction"), &ScenarioRunner::ticketAction},
        {QStringLiteral("paint"), &ScenarioRunner::paint},
        {QStringLiteral("hover"), &ScenarioRunner::hover},
        {QStringLiteral("click"), &ScenarioRunner::click},
        {QStringLiteral("cursor"), &ScenarioRunner::cursor},
        {QStringLiteral("wait"), &ScenarioRunner::wait},
        {QStringLiteral("inject"), &ScenarioRunner::inject},
        {QStringLiteral("fault"), &ScenarioRunner::fault},
        {QStringLiteral("card"), &ScenarioRunner::card},
        {QStringLiteral("clickCard"), &ScenarioRunner::clickCard},
        {QStringLiteral("saveCard"), &ScenarioRunner::saveCard},
        {QStringLiteral("screen"), &ScenarioRunner::screen},
        {QStringLiteral("mark"), &ScenarioRunner::mark},
        {QStringLiteral("expect"), &ScenarioRunner::expect},
    };
    // These must follow the assignment above, which would wipe the entries they add.
    addSetupSteps();
    addInspectionSteps();
}

// Defined here, where cardwatcher.h is included, because a std::unique_ptr can delete only a
// complete type.
ScenarioRunner::~ScenarioRunner() = default;

// Returns whether every step succeeded. done counts the successful steps: if the third of five
// fails, the closing line says 2 steps and ok false.
bool ScenarioRunner::run(const QList<ScenarioStep>& steps)
{
    int done = 0;
    bool ok = true;
    for (const ScenarioStep& step : steps) {
        // Logged before the action is looked up, so that whatever the action writes follows its
        // own step line, and an unknown action shows up with its line too.
        m_log.append({{QStringLiteral("event"), QStringLiteral("step")},
                      {QStringLiteral("line"), step.line},
                      {QStringLiteral("action"), step.action()}});
        QString error;
        const auto found = m_actions.find(step.action());
        // The return value decides, not the text: an error left behind by a function that returned
        // true is cleared, and a failure without a reason gets a general one. After this chain an
        // empty error means success.
        if (found == m_actions.end())
            error = QStringLiteral("unknown action \"%1\"").arg(step.action());
        else if ((this->*(found->second))(step.json, &error))
            error.clear();
        else if (error.isEmpty())
            error = QStringLiteral("step failed");
        if (!error.isEmpty()) {
            m_log.append({{QStringLiteral("event"), QStringLiteral("fail")},
                          {QStringLiteral("line"), step.line},
                          {QStringLiteral("action"), step.action()},
                          {QStringLiteral("message"), error}});
            // Leaves the loop rather than the function, so that the unload, the cancelling and the
            // closing line still follow a failure.
            ok = false;
            break;
        }
        ++done;
    }
    // Does nothing if a step has already unloaded the component. It comes before the cancelling,
    // so that requests still open after the unload are ended as well.
    unloadIfLoaded();
    // Requests still in flight end now, so nothing is left half-done at exit.
    KTHttpManager::cancelAll();
    runEventLoop(kSettleMs);
    m_log.append({{QStringLiteral("event"), QStringLiteral("done")},
                  {QStringLiteral("steps"), done},
                  {QStringLiteral("ok"), ok}});
    return ok;
}

// Blocks the caller for at least about ms milliseconds while events are handled; a slow handler
// makes it longer. With 0 nothing is waited for, but the loop still runs until the timer's quit
// arrives.
void ScenarioRunner::runEventLoop(int ms)
{
    // A running event loop, as the host has: objects deleted later (closed cards among
    // them) go only when one runs.
    QEventLoop loop;
    // Must be set up before exec, which returns only once quit is called.
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    // Handles what was posted while the loop was ending, so the caller sees its effects.
    QCoreApplication::processEvents();
}

// The closing unload for scenarios that leave the component loaded. The answer of onUnLoad is
// logged but not checked, so it can't change the outcome of the run.
void ScenarioRunner::unloadIfLoaded()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    const bool result = m_kit.onUnLoad();
    QJsonObject line = event(QStringLiteral("unload"));
    line.insert(QStringLiteral("result"), result);
    // Tells this line from the one an unload step writes, which has no "automatic" field.
    line.insert(QStringLiteral("automatic"), true);
    m_log.append(line);
    QCoreApplication::processEvents();
}

// Loads the library and creates the entry only if they aren't there yet, then calls onLoad each
// time. So in load, unload, load the third step normally finds both still in place and just calls
// onLoad again.
bool ScenarioRunner::load(const QJsonObject& step, QString* error)
{
    if (!m_kit.library().isLoaded() && !m_kit.loadLibrary(m_componentPath)) {
        *error = QStringLiteral("cannot load %1: %2").arg(m_componentPath, m_kit.library().errorString());
        return false;
    }
    if (!m_kit.entry() && !m_kit.createEntry()) {
        *error = QStringLiteral("createComInstance failed");
        return false;
    }
    const bool result = m_kit.onLoad();
    // Set even when onLoad answered false, and before the answer is compared with the step's
    // "result": either way the component still gets its onUnLoad at the end of the run.
    m_loaded = true;
    QJsonObject line = event(QStringLiteral("load"));
    line.insert(QStringLiteral("result"), result);
    m_log.append(line);
    // Compared after logging, so an unexpected answer can still be read in the log.
    return matchesExpectedResult(step, result, QStringLiteral("onLoad"), error);
}

// Asks for an entry, not for m_loaded, so a scenario may call onUnLoad twice in a row or after a
// failed onLoad.
bool ScenarioRunner::unload(const QJsonObject& step, QString* error)
{
    if (!m_kit.entry()) {
        *error = QStringLiteral("the component was never loaded");
        return false;
    }
    const bool result = m_kit.onUnLoad();
    // Keeps the end of the run from unloading a second time.
    m_loaded = false;
    QJsonObject line = event(QStringLiteral("unload"));
    line.insert(QStringLiteral("result"), result);
    m_log.append(line);
    return matchesExpectedResult(step, result, QStringLiteral("onUnLoad"), error);
}

bool ScenarioRunner::setLoggedInUser(const QJsonObject& step, QString* error)
{
    UID_T uid = 0;
    // The require functions are handed the error to fill in, so a caller only has to return false.
    if (!requireUid(step, "uid", &uid, error))
        return false;
    m_kit.commonService().setUid(uid);
    return true;
}

// Adds a user in one of two forms: "blobHex" gives the raw bytes of the properties, "props" gives
// them one by one. When both are present the blob wins and "props" isn't even looked at.
bool ScenarioRunner::addUser(const QJsonObject& step, QString* error)
{
    UID_T uid = 0;
    if (!requireUid(step, "uid", &uid, error))
        return false;
    const QString nick = step.value(QLatin1String("nick")).toString();
    HostUserDirectory& users = m_kit.channelService().users();
    if (step.contains(QLatin1String("blobHex"))) {
        std::string blob;
        if (!glimmerix::wire::parseHex(step.value(QLatin1String("blobHex")).toString().toStdString(), blob)) {
            *error = QStringLiteral("blobHex: expected hex digits");
            return false;
        }
        users.addUserWithBlob(uid, nick, blob);
        return true;
    }
    std::map<std::uint16_t, std::string> props;
    const QJsonObject given = step.value(QLatin1String("props")).toObject();
    for (auto it = given.constBegin(); it != given.constEnd(); ++it) {
        bool ok = false;
        const uint key = it.key().toUInt(&ok);
        // JSON keys are texts, so each one is read as a decimal number and checked before it is
        // narrowed: "65535" passes, while "65536" would turn into 0 in the cast and is refused
        // here.
        if (!ok || key > 0xFFFF || !it.value().isString()) {
            *error = QStringLiteral("props: keys are 16-bit numbers and values texts (\"%1\")").arg(it.key());
            return false;
        }
        props[static_cast<std::uint16_t>(key)] = it.value().toString().toStdString();
    }
    // Reached only when all the properties were accepted, so a bad one leaves the directory as it
    // was.
    users.addUser(uid, nick, props);
    return true;
}

bool ScenarioRunner::removeUser(const QJsonObject& step, QString* error)
{
    UID_T uid = 0;
    if (!requireUid(step, "uid", &uid, error))
        return false;
    if (!m_kit.channelService().users().removeUser(uid)) {
        *error = QStringLiteral("no such user");
        return false;
    }
    return true;
}

// Replaces the whole queue and then raises the signals named in "emit". Without "uids" the queue
// becomes empty.
bool ScenarioRunner::setMicQueue(const QJsonObject& step, QString* error)
{
    HostMicQueue& queue = m_kit.channelService().micQueue();
    QList<UID_T> uids;
    for (const QJsonValue& value : step.value(QLatin1String("uids")).toArray()) {
        const auto uid = toUid(value);
        if (!uid) {
            *error = QStringLiteral("uids: expected user ids");
            return false;
        }
        uids.append(*uid);
    }
    // Without "holder" the first user in the queue holds the microphone, or 0 when the queue is
    // empty. A given holder isn't checked against the queue.
    UID_T holder = uids.isEmpty() ? 0 : uids.first();
    if (step.contains(QLatin1String("holder")) && !requireUid(step, "holder", &holder, error))
        return false;
    // Nothing is changed until all ids have been read. Users and holder are both set before any
    // signal goes out, so a receiver that asks the queue finds the new state.
    queue.setUsers(uids);
    queue.setHolder(holder);
    // Raised in the order given, and a name may be repeated. An unknown name fails the step when
    // it is reached: the queue has changed by then and the signals before it have been raised.
    // "seconds" matters to "turn" alone and is 0 when left out.
    for (const QJsonValue& signal : step.value(QLatin1String("emit")).toArray()) {
        const QString name = signal.toString();
        if (name == QLatin1String("removeAll"))
            queue.raiseRemoveAll();
        else if (name == QLatin1String("add"))
            queue.raiseAdd();
        else if (name == QLatin1String("turn"))
            queue.raiseMaiTurn(static_cast<quint32>(step.value(QLatin1String("seconds")).toInt()));
        else {
            *error = QStringLiteral("emit: expected \"removeAll\", \"add\" or \"turn\"");
            return false;
        }
    }
    return true;
}

bool ScenarioRunner::enterChannel(const QJsonObject& step, QString* error)
{
    std::uint32_t channel = 0;
    ChannelDelivery delivery = ChannelDelivery::Both;
    if (!requireU32(step, "channel", &channel, error) || !parseDelivery(step, &delivery, error))
        return false;
    // Without "sub" the sub-channel gets the channel's own number, so channel 100 is entered as
    // 100 and 100.
    std::uint32_t sub = channel;
    if (step.contains(QLatin1String("sub")) && !requireU32(step, "sub", &sub, error))
        return false;
    // Called before the line is built, so events the component logs during the call stand ahead of
    // the "channel" line. The signal connections are counted afterwards and include those made
    // meanwhile.
    const int named = m_kit.enterChannel(channel, sub, delivery);
    QJsonObject line = event(QStringLiteral("channel"));
    line.insert(QStringLiteral("state"), QStringLiteral("joined"));
    // QJsonValue has no unsigned constructor; a double holds every 32-bit number exactly.
    line.insert(QStringLiteral("channel"), static_cast<double>(channel));
    line.insert(QStringLiteral("namedReceivers"), named);
    line.insert(QStringLiteral("signalReceivers"),
                static_cast<double>(m_kit.channelService().channel().joined().connection_count()));
    m_log.append(line);
    return true;
}

// Works like enterChannel, but counts the connections of the left signal and logs no channel
// number.
bool ScenarioRunner::leaveChannel(const QJsonObject& step, QString* error)
{
    ChannelDelivery delivery = ChannelDelivery::Both;
    if (!parseDelivery(step, &delivery, error))
        return false;
    const int named = m_kit.leaveChannel(delivery);
    QJsonObject line = event(QStringLiteral("channel"));
    line.insert(QStringLiteral("state"), QStringLiteral("left"));
    line.insert(QStringLiteral("namedReceivers"), named);
    line.insert(QStringLiteral("signalReceivers"),
                static_cast<double>(m_kit.channelService().channel().left().connection_count()));
    m_log.append(line);
    return true;
}

bool ScenarioRunner::subChannel(const QJsonObject& step, QString* error)
{
    std::uint32_t sub = 0;
    if (!requireU32(step, "sub", &sub, error))
        return false;
    m_kit.channelService().channel().changeSubChannel(sub);
    return true;
}

// Stores what the buddy list knows about a user and, only with "deliver": true, hands it out at
// once. Without that the values just wait in the list.
bool ScenarioRunner::buddyInfo(const QJsonObject& step, QString* error)
{
    UID_T uid = 0;
    if (!requireUid(step, "uid", &uid, error))
        return false;
    std::map<std::wstring, std::wstring> values;
    const QJsonObject props = step.value(QLatin1String("props")).toObject();
    // Going through QVariant lets a step write numbers as well as texts: 42 and "42" both end up
    // as the text 42.
    for (auto it = props.constBegin(); it != props.constEnd(); ++it)
        values[it.key().toStdWString()] = it.value().toVariant().toString().toStdWString();
    // Comes after "props", so this field wins over an "imid" given there.
    if (step.contains(QLatin1String("imid")))
        values[L"imid"] = step.value(QLatin1String("imid")).toVariant().toString().toStdWString();
    HostBuddyList& buddies = m_kit.buddyList();
    buddies.setUserInfo(uid, values);
    if (step.value(QLatin1String("deliver")).toBool())
        buddies.deliverUserInfo(uid);
    return true;
}

bool ScenarioRunner::ticketAction(const QJsonObject& step, QString* error)
{
    QString data;
    if (!requireString(step, "data", &data, error))
        return false;
    // A step that gives only "data" raises scene 4 and type 5; a value that isn't a whole number
    // falls back the same way.
    const int scene = step.value(QLatin1String("scene")).toInt(4);
    const int type = step.value(QLatin1String("type")).toInt(5);
    m_kit.componentLevelService().ticketActions().raise(scene, type, data);
    return true;
}

// Paints one user's row through the host's painter and logs a single line with every cell, its
// place, its handler and the picture found in it.
bool ScenarioRunner::paint(const QJsonObject& step, QString* error)
{
    IndicatorView view = IndicatorView::OnAirCard;
    UID_T uid = 0;
    if (!parseView(step, &view, error) || !requireUid(step, "uid", &uid, error))
        return false;
    const HostRowPainter::Row row = m_kit.painter().paintRow(view, uid);
    // Static, so that the picture hashes made for one cell size serve later paint steps too
    // instead of being made again each time.
    static PictureMatcher pictures;
    QJsonArray cells;
    for (const HostRowPainter::Cell& cell : row.cells) {
        // A cell takes the full height of the row, so only x and width vary: x 40 and width 20
        // compare the columns 40 to 59.
        const QString picture = pictures.pictureIn(row.image, QRect(cell.x, 0, cell.width, HostRowPainter::kRowHeight));
        cells.append(QJsonObject{{QStringLiteral("handler"), cell.handlerClass},
                                 {QStringLiteral("order"), cell.order},
                                 {QStringLiteral("x"), cell.x},
                                 {QStringLiteral("width"), cell.width},
                                 {QStringLiteral("painted"), cell.painted},
                                 {QStringLiteral("picture"), picture.isEmpty() ? QJsonValue() : QJsonValue(picture)}});
    }
    QJsonObject line = event(QStringLiteral("paint"));
    line.insert(QStringLiteral("view"), indicatorViewName(view));
    line.insert(QStringLiteral("uid"), fromUid(uid));
    line.insert(QStringLiteral("cells"), cells);
    m_log.append(line);
    const QString save = step.value(QLatin1String("save")).toString();
    // Saving comes after the log line, so a file that can't be written fails the step but leaves
    // the "paint" event in the log.
    if (!save.isEmpty() && !row.image.save(save)) {
        *error = QStringLiteral("cannot write %1").arg(save);
        return false;
    }
    return true;
}

// Only "view" and "uid" are required. The position falls back to (400, 300), which parsePoint
// leaves alone unless it succeeds, and is logged as used.
bool ScenarioRunner::hover(const QJsonObject& step, QString* error)
{
    IndicatorView view = IndicatorView::OnAirCard;
    UID_T uid = 0;
    QPoint pos(400, 300);
    if (!parseView(step, &view, error) || !requireUid(step, "uid", &uid, error))
        return false;
    if (step.contains(QLatin1String("pos")) && !parsePoint(step.value(QLatin1String("pos")), &pos)) {
        *error = QStringLiteral("pos: expected [x, y]");
        return false;
    }
    // Without "x" the painter gets -1, as it does in click.
    const int x = step.value(QLatin1String("x")).toInt(-1);
    // "parent": false hovers as a host that has no widget to give.
    QWidget* parent = step.value(QLatin1String("parent")).toBool(true) ? m_kit.channelService().getWidget() : nullptr;
    const QString handler = m_kit.painter().hover(view, uid, x, pos, parent);
    QJsonObject line = event(QStringLiteral("hover"));
    line.insert(QStringLiteral("view"), indicatorViewName(view));
    line.insert(QStringLiteral("uid"), fromUid(uid));
    // JSON null stands for "no handler", so an expect can tell it from a handler's name.
    line.insert(QStringLiteral("handler"), handler.isEmpty() ? QJsonValue() : QJsonValue(handler));
    line.insert(QStringLiteral("pos"), QJsonArray{pos.x(), pos.y()});
    m_log.append(line);
    return true;
}

bool ScenarioRunner::click(const QJsonObject& step, QString* error)
{
    IndicatorView view = IndicatorView::OnAirCard;
    UID_T uid = 0;
    if (!parseView(step, &view, error) || !requireUid(step, "uid", &uid, error))
        return false;
    // The click is carried out before its line is logged, so events it causes directly come ahead
    // of the "click" event.
    const QString handler = m_kit.painter().click(view, uid, step.value(QLatin1String("x")).toInt(-1));
    QJsonObject line = event(QStringLiteral("click"));
    line.insert(QStringLiteral("view"), indicatorViewName(view));
    line.insert(QStringLiteral("uid"), fromUid(uid));
    line.insert(QStringLiteral("handler"), handler.isEmpty() ? QJsonValue() : QJsonValue(handler));
    m_log.append(line);
    return true;
}

bool ScenarioRunner::cursor(const QJsonObject& step, QString* error)
{
    QPoint pos;
    if (!parsePoint(step.value(QLatin1String("pos")), &pos)) {
        *error = QStringLiteral("pos: expected [x, y]");
        return false;
    }
    // Moves the system's pointer, in global screen coordinates and not relative to a window.
    QCursor::setPos(pos);
    return true;
}

bool ScenarioRunner::wait(const QJsonObject& step, QString* error)
{
    // The default of -1 makes a missing or non-numeric "ms" fail the same test as a negative one;
    // 0 is allowed.
    const int ms = step.value(QLatin1String("ms")).toInt(-1);
    if (ms < 0) {
        *error = QStringLiteral("ms: expected a number of milliseconds");
        return false;
    }
    runEventLoop(ms);
    return true;
}

// Hands raw bytes to a service connection as if a frame had arrived from the backend. The
// application id picks the connection and may be a number or a name.
bool ScenarioRunner::inject(const QJsonObject& step, QString* error)
{
    const auto appId = parseAppId(step.value(QLatin1String("appId")));
    if (!appId) {
        *error = QStringLiteral("appId: expected 15004, 15012, \"appid\" or \"appid_ent\"");
        return false;
    }
    std::string bytes;
    if (!glimmerix::wire::parseHex(step.value(QLatin1String("hex")).toString().toStdString(), bytes)) {
        *error = QStringLiteral("hex: expected an even number of hex digits");
        return false;
    }
    HostServiceConnection* connection = m_kit.serviceConnections().connectionFor(*appId);
    // A missing connection and one that refuses the frame give the same error.
    if (!connection || !connection->injectFrame(bytes)) {
        *error = QStringLiteral("no ready connection of application %1").arg(*appId);
        return false;
    }
    return true;
}

bool ScenarioRunner::fault(const QJsonObject& step, QString* error)
{
    if (!m_simulator) {
        *error = QStringLiteral("faults need the embedded backend (not with --backend)");
        return false;
    }
    QStringList specs;
    // "set" is one spec or an array of them; both end up in the same list.
    const QJsonValue set = step.value(QLatin1String("set"));
    if (set.isArray()) {
        for (const QJsonValue& value : set.toArray())
            specs.append(value.toString());
    } else {
        specs.append(set.toString());
    }
    // Applied in order, stopping at the first bad spec; the ones before it stay in force.
    for (const QString& spec : std::as_const(specs)) {
        QString why;
        if (!m_simulator->faults().apply(spec, &why)) {
            *error = QStringLiteral("set: %1").arg(why);
            return false;
        }
    }
    return true;
}

// The open frame windows (the component's cards) as the host sees them, as one "card"
// event (fields in cardprobe).
bool ScenarioRunner::card(const QJsonObject&, QString*)
{
    // Lets shows and closes that are still pending happen first, so that the list matches what is
    // on screen. With no window open the event is still logged, with an empty list.
    QCoreApplication::processEvents();
    QJsonArray windows;
    for (KivFrameWindow* window : visibleFrameWindows())
        windows.append(cardprobe::describe(window));
    QJsonObject line = event(QStringLiteral("card"));
    line.insert(QStringLiteral("windows"), windows);
    m_log.append(line);
    return true;
}

bool ScenarioRunner::mark(const QJsonObject&, QString*)
{
    // run has already logged this step's own line, so that line lies before the mark. The index is
    // later passed to count unchanged, so the log must go on numbering its events as if the
    // forgotten ones were still there.
    m_markIndex = m_log.size();
    m_log.forgetBefore(m_markIndex); // no expect looks before the mark again
    return true;
}

// Counts the events since the mark that match a pattern, waiting for them if need be, then logs
// the result and fails the step if the number is wrong. There are three forms: at least one match
// (no "count"), exactly "count" matches, or none ("absent").
bool ScenarioRunner::expect(const QJsonObject& step, QString* error)
{
    QJsonObject pattern = step.value(QLatin1String("match")).toObject();
    // A top-level "event" is short for one inside "match" and replaces it if both are given.
    if (step.contains(QLatin1String("event")))
        pattern.insert(QStringLiteral("event"), step.value(QLatin1String("event")));
    if (pattern.isEmpty()) {
        *error = QStringLiteral("expect needs \"event\" or \"match\"");
        return false;
    }
    const bool absent = step.value(QLatin1String("absent")).toBool();
    const bool exact = step.contains(QLatin1String("count"));
    // "absent" wins over "count". For the plain form 1 is a minimum; with "count" the same number
    // has to be met exactly.
    const int wanted = absent ? 0 : step.value(QLatin1String("count")).toInt(1);
    // An absence without "within" looks just once and doesn't wait, whereas "count": 0 without it
    // watches for the full default of 3000 ms.
    const int within = step.value(QLatin1String("within")).toInt(absent ? 0 : kDefaultExpectWithinMs);

    // Events are only looked at from the last mark on; this step's own line comes later.
    QElapsedTimer elapsed;
    elapsed.start();
    QCoreApplication::processEvents();
    int found = m_log.count(pattern, m_markIndex);
    // Events are only appended while waiting: each round looks at the new ones alone,
    // so that a long wait over a busy log stays linear in its events.
    int counted = m_log.size();
    // Waits for the wanted matches; an absence (or a count of 0) is watched for the whole time.
    const auto settled = [&] { return !absent && wanted > 0 && found >= wanted; };
    // Runs the loop in slices of about a millisecond and counts again after each. With "count": 2
    // the wait ends as soon as 2 are found; if one slice brings the total from 1 to 3, the exact
    // comparison below fails.
    while (!settled() && elapsed.elapsed() < within) {
        runEventLoop(1);
        found += m_log.count(pattern, counted);
        // Moves on to the end of the log, so that no event is counted twice.
        counted = m_log.size();
    }
    const bool ok = absent ? found == 0 : (exact ? found == wanted : found >= wanted);
    QJsonObject line = event(QStringLiteral("expect"));
    line.insert(QStringLiteral("match"), pattern);
    line.insert(QStringLiteral("found"), found);
    line.insert(QStringLiteral("ok"), ok);
    // Logged for a failure too, so the number found stands in the log ahead of the "fail" line.
    m_log.append(line);
    if (!ok) {
        *error = absent ? QStringLiteral("expected no such event, found %1").arg(found)
                        : QStringLiteral("expected %1%2 such event(s), found %3")
                              .arg(exact ? QString() : QStringLiteral("at least "))
                              .arg(wanted)
                              .arg(found);
        return false;
    }
    return true;
}

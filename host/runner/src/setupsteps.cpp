// Steps that set up the host and the backend: withheld interfaces, the component's id
// and version, raw level replies and data files of the simulator, login tickets, pages
// opened the component's own way, files and links under the scratch folder.

#include "hostrunner/scenariorunner.h"

#include "jsonfields.h"

#include "hostkit/hostkit.h"

#include "glimmerixbackend/backenddata.h"
#include "glimmerixbackend/backendsimulator.h"
#include "hostapi/diagnostics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

using namespace jsonfields;

// Called by the constructor once the table has its first entries. insert adds to them, and an
// entry already there under the same name would stay.
void ScenarioRunner::addSetupSteps()
{
    m_actions.insert({
        {QStringLiteral("withhold"), &ScenarioRunner::withhold},
        {QStringLiteral("componentInfo"), &ScenarioRunner::componentInfo},
        {QStringLiteral("levelReply"), &ScenarioRunner::levelReply},
        {QStringLiteral("backendData"), &ScenarioRunner::backendData},
        {QStringLiteral("ticketAnswers"), &ScenarioRunner::ticketAnswers},
        {QStringLiteral("ticket"), &ScenarioRunner::ticket},
        {QStringLiteral("openPage"), &ScenarioRunner::openPage},
        {QStringLiteral("makeFile"), &ScenarioRunner::makeFile},
    });
}

// Makes the host hold back a whole service, or one interface of a service when "interface" is
// given; "withheld": false gives it back. Without "withheld" the step holds back.
bool ScenarioRunner::withhold(const QJsonObject& step, QString* error)
{
    QString service;
    if (!requireString(step, "service", &service, error))
        return false;
    const bool withheld = step.value(QLatin1String("withheld")).toBool(true);
    const std::string serviceId = service.toStdString();
    const QString interfaceId = step.value(QLatin1String("interface")).toString();
    if (interfaceId.isEmpty()) {
        // The whole service: getService answers null for it.
        if (withheld) {
            const comptr<IUnk> held = m_kit.root().service(serviceId);
            if (!held) {
                *error = QStringLiteral("service: no such service \"%1\"").arg(service);
                return false;
            }
            // Keeps a reference while the service is out of the root, so that the same object can
            // be put back later. It has to be taken before removeService.
            m_withheldServices[serviceId] = held;
            m_kit.root().removeService(serviceId);
        } else if (const auto it = m_withheldServices.find(serviceId); it != m_withheldServices.end()) {
            // Giving back a service that was never withheld skips this branch and still succeeds.
            m_kit.root().setService(serviceId, it->second);
            m_withheldServices.erase(it);
        }
        return true;
    }
    InterfaceWithholding* object = nullptr;
    // For a single interface the root counts as a service of its own, under the name "root".
    if (service == QLatin1String("root")) {
        object = &m_kit.root();
    } else {
        const comptr<IUnk> held = m_kit.root().service(serviceId);
        // A service whose object can't withhold interfaces gives null here and is reported just
        // like one that doesn't exist.
        object = held ? dynamic_cast<InterfaceWithholding*>(held.get()) : nullptr;
    }
    if (!object) {
        *error = QStringLiteral("service: no such service \"%1\"").arg(service);
        return false;
    }
    object->setWithheld(interfaceId.toStdString(), withheld);
    return true;
}

// Both numbers are required, and neither is set unless both can be read.
bool ScenarioRunner::componentInfo(const QJsonObject& step, QString* error)
{
    std::uint32_t id = 0;
    std::uint32_t version = 0;
    if (!requireU32(step, "id", &id, error) || !requireU32(step, "version", &version, error))
        return false;
    m_kit.root().setComponentInfo(id, version);
    return true;
}

// Sets the raw text the simulator answers with for one user's level. "repeat" builds a long reply
// from a short body: "ab" three times gives "ababab".
bool ScenarioRunner::levelReply(const QJsonObject& step, QString* error)
{
    UID_T uid = 0;
    QString body;
    if (!m_simulator) {
        *error = QStringLiteral("level replies need the embedded backend (not with --backend)");
        return false;
    }
    if (!requireUid(step, "uid", &uid, error) || !requireString(step, "body", &body, error))
        return false;
    const int repeat = step.value(QLatin1String("repeat")).toInt(1);
    const QByteArray once = body.toUtf8();
    // Widened to 64 bits before multiplying: 3,000,000 bytes repeated 1,000 times make
    // 3,000,000,000, which doesn't fit a 32-bit int and could slip past the limit. The test also
    // comes before the reply is built, so an oversized one is never allocated.
    if (repeat < 0 || qint64(once.size()) * repeat > glimmerix::backend::BackendData::kMaxLevelReplyBytes) {
        *error = QStringLiteral("repeat: a reply holds at most %1 bytes")
                     .arg(glimmerix::backend::BackendData::kMaxLevelReplyBytes);
        return false;
    }
    m_simulator->data().setLevelReply(uid, once.repeated(repeat)); // an empty reply removes it
    return true;
}

// Replaces the simulator's data with an object written in the step itself or with a file. An
// inline "json" object wins; if it is missing or not an object, "file" is required.
bool ScenarioRunner::backendData(const QJsonObject& step, QString* error)
{
    if (!m_simulator) {
        *error = QStringLiteral("data files need the embedded backend (not with --backend)");
        return false;
    }
    QByteArray json;
    // Names the source in the error for bad data: the word json, or the file's path once that is
    // known.
    QString origin = QStringLiteral("json");
    if (step.value(QLatin1String("json")).isObject()) {
        json = QJsonDocument(step.value(QLatin1String("json")).toObject()).toJson(QJsonDocument::Compact);
    } else {
        QString file;
        if (!requireString(step, "file", &file, error))
            return false;
        // A relative name is looked up beside the scenario and not in the current folder, so the
        // scenario can be started from anywhere.
        origin = QFileInfo(file).isRelative() ? QDir(m_scenarioFolder).filePath(file) : file;
        QFile data(origin);
        if (!data.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("file: cannot read %1: %2").arg(origin, data.errorString());
            return false;
        }
        json = data.readAll();
    }
    QString why;
    const auto data = glimmerix::backend::BackendData::fromJson(json, QDateTime::currentDateTime(), &why);
    if (!data) {
        *error = QStringLiteral("%1: %2").arg(origin, why);
        return false;
    }
    // Reached only with data that parsed, so a bad file leaves the simulator with what it had.
    m_simulator->setData(*data);
    return true;
}

bool ScenarioRunner::ticketAnswers(const QJsonObject& step, QString* error)
{
    // Checked strictly, because toBool would quietly read a missing or misspelt value as false.
    if (!step.value(QLatin1String("automatic")).isBool()) {
        *error = QStringLiteral("automatic: expected true or false");
        return false;
    }
    m_kit.componentLevelService().setAnswersTickets(step.value(QLatin1String("automatic")).toBool());
    return true;
}

bool ScenarioRunner::ticket(const QJsonObject& step, QString* error)
{
    std::uint32_t cookie = 0;
    if (!requireU32(step, "cookie", &cookie, error))
        return false;
    // A step needs only the cookie; without a "ticket" text this fixed one is delivered.
    const QString ticket = step.value(QLatin1String("ticket")).toString(QStringLiteral("ST-scenario"));
    m_kit.componentLevelService().deliverTicket(cookie, ticket);
    return true;
}

bool ScenarioRunner::openPage(const QJsonObject& step, QString* error)
{
    QString url;
    if (!requireString(step, "url", &url, error))
        return false;
    const comptr<IGlimmerixDiagnostics> diagnostics = componentDiagnostics(error);
    // componentDiagnostics was handed the error to fill in; should it leave it empty, run puts in
    // its general text.
    if (!diagnostics)
        return false;
    diagnostics->openPage(url.toStdWString(), step.value(QLatin1String("jump")).toBool());
    return true;
}

// Turns a scenario's relative path into one under the scratch folder, or answers an empty string
// with *error set. An empty scratch folder refuses every path.
QString ScenarioRunner::scratchPath(const QString& relative, QString* error) const
{
    // Cleaned before it is tested, so that ".." inside the path is resolved first: "cache/a/../b"
    // becomes "cache/b" and passes, "cache/../b" becomes "b" and is refused, and "cache/../../b"
    // becomes "../b" and is refused as well.
    const QString cleaned = QDir::cleanPath(relative);
    const QString top = cleaned.section(QLatin1Char('/'), 0, 0);
    if (m_scratchFolder.isEmpty() || QFileInfo(relative).isAbsolute() || cleaned.startsWith(QLatin1String(".."))
        || (top != QLatin1String("cache") && top != QLatin1String("outside"))) {
        *error =
            QStringLiteral("path: expected \"cache/...\" or \"outside/...\" in the run's scratch folder, not \"%1\"")
                .arg(relative);
        return QString();
    }
    return QDir(m_scratchFolder).filePath(cleaned);
}

// Makes a file, a folder or a link in the scratch folder, along with the folders above it. Without
// "kind" it makes a file.
bool ScenarioRunner::makeFile(const QJsonObject& step, QString* error)
{
    QString relative;
    if (!requireString(step, "path", &relative, error))
        return false;
    const QString path = scratchPath(relative, error);
    if (path.isEmpty())
        return false;
    const QString kind = step.value(QLatin1String("kind")).toString(QStringLiteral("file"));
    // The result isn't checked here; if the folder is missing, making the entry itself fails
    // below.
    QDir().mkpath(QFileInfo(path).absolutePath());
    bool made = false;
    if (kind == QLatin1String("file")) {
        QFile file(path);
        const QByteArray content = step.value(QLatin1String("content")).toString(QStringLiteral("x")).toUtf8();
        // Opening for writing empties a file that is already there. The content is "x" unless
        // given; an empty text makes an empty file, since 0 bytes written then equals the size.
        made = file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    } else if (kind == QLatin1String("folder")) {
        made = QDir().mkpath(path);
    } else if (kind == QLatin1String("link")) {
        QString target;
        if (!requireString(step, "target", &target, error))
            return false;
        // The target goes through the same test as the link, so it too lies under "cache" or
        // "outside", and a link may lead from one to the other. It doesn't have to exist yet as
        // far as this step checks.
        const QString targetPath = scratchPath(target, error);
        if (targetPath.isEmpty())
            return false;
        // QFile::link doesn't overwrite, so a name already in use fails the step.
        made = QFile::link(targetPath, path);
    } else {
        *error = QStringLiteral("kind: expected \"file\", \"folder\" or \"link\"");
        return false;
    }
    if (!made)
        *error = QStringLiteral("cannot make %1 %2").arg(kind, relative);
    return made;
}

#pragma once

#include "hostrunner/scenario.h"

#include "hostapi/comptr.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>

class CardWatcher;
class EventLog;
class HostKit;
class IGlimmerixDiagnostics;

namespace glimmerix::backend {
class BackendSimulator;
}

// Runs the steps of a scenario against the kit, one after the other, each to its end
// (waits run the event loop). A step that cannot be carried out or an expect that
// does not match stops the run.
class ScenarioRunner
{
public:
    // simulator: the embedded backend, or null when an outside one is used (fault
    // steps then fail).
    ScenarioRunner(HostKit& kit, EventLog& log, glimmerix::backend::BackendSimulator* simulator, QString componentPath);
    ~ScenarioRunner();

    // Where saveCard writes files given by a relative path (default: the current folder).
    void setSaveFolder(const QString& folder) { m_saveFolder = folder; }

    // True when every step succeeded. The component is unloaded at the end when a
    // load step left it loaded.
    bool run(const QList<ScenarioStep>& steps);

    // The run's scratch folder: the cache path is its "cache" folder, and "outside" is
    // a folder beside it (the file steps work under both). Without one those steps fail.
    void setScratchFolder(const QString& path) { m_scratchFolder = path; }
    // The folder a step's relative "file" is read from (the scenario file's folder).
    void setScenarioFolder(const QString& path) { m_scenarioFolder = path; }

private:
    using Action = bool (ScenarioRunner::*)(const QJsonObject& step, QString* error);

    bool load(const QJsonObject& step, QString* error);
    bool unload(const QJsonObject& step, QString* error);
    bool setLoggedInUser(const QJsonObject& step, QString* error);
    bool addUser(const QJsonObject& step, QString* error);
    bool removeUser(const QJsonObject& step, QString* error);
    bool setMicQueue(const QJsonObject& step, QString* error);
    bool enterChannel(const QJsonObject& step, QString* error);
    bool leaveChannel(const QJsonObject& step, QString* error);
    bool subChannel(const QJsonObject& step, QString* error);
    bool buddyInfo(const QJsonObject& step, QString* error);
    bool ticketAction(const QJsonObject& step, QString* error);
    bool paint(const QJsonObject& step, QString* error);
    bool hover(const QJsonObject& step, QString* error);
    bool click(const QJsonObject& step, QString* error);
    bool cursor(const QJsonObject& step, QString* error);
    bool wait(const QJsonObject& step, QString* error);
    bool inject(const QJsonObject& step, QString* error);
    bool fault(const QJsonObject& step, QString* error);
    bool card(const QJsonObject& step, QString* error);
    bool clickCard(const QJsonObject& step, QString* error);
    bool saveCard(const QJsonObject& step, QString* error);
    bool screen(const QJsonObject& step, QString* error);
    bool screens(const QJsonArray& list, QString* error);
    bool mark(const QJsonObject& step, QString* error);
    bool expect(const QJsonObject& step, QString* error);

    // Setting up the host and the backend before or between steps (setupsteps.cpp).
    void addSetupSteps();
    bool withhold(const QJsonObject& step, QString* error);
    bool componentInfo(const QJsonObject& step, QString* error);
    bool levelReply(const QJsonObject& step, QString* error);
    bool backendData(const QJsonObject& step, QString* error);
    bool ticketAnswers(const QJsonObject& step, QString* error);
    bool ticket(const QJsonObject& step, QString* error);
    bool openPage(const QJsonObject& step, QString* error);
    bool makeFile(const QJsonObject& step, QString* error);

    // Looking at what the component holds and left behind (inspectionsteps.cpp).
    void addInspectionSteps();
    bool state(const QJsonObject& step, QString* error);
    bool files(const QJsonObject& step, QString* error);
    // The component's diagnostics interface; null with an error when it offers none.
    comptr<IGlimmerixDiagnostics> componentDiagnostics(QString* error) const;
    // Where a step's scratch path ("cache/...", "outside/...") lies; empty with an error
    // for any other path.
    QString scratchPath(const QString& relative, QString* error) const;

    void runEventLoop(int ms);
    void unloadIfLoaded();

    HostKit& m_kit;
    EventLog& m_log;
    glimmerix::backend::BackendSimulator* m_simulator;
    QString m_componentPath;
    std::map<QString, Action> m_actions;
    int m_markIndex = 0;
    bool m_loaded = false;
    QString m_scratchFolder;
    QString m_scenarioFolder;
    std::map<std::string, comptr<IUnk>> m_withheldServices; // for "withheld": false
    QString m_saveFolder;
    std::unique_ptr<CardWatcher> m_cardWatcher;
};

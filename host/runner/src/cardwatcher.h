#pragma once

#include <QObject>

class EventLog;

// Reports the frame windows (the component's cards and tips) as they are shown and
// closed: "cardShown" with the geometry they were given, "cardClosed".
class CardWatcher : public QObject
{
    Q_OBJECT
public:
    explicit CardWatcher(EventLog& log, QObject* parent = nullptr);
    ~CardWatcher() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EventLog& m_log;
};

#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <QTimer>

#include <functional>

class QProcess;

// Moves the real pointer of the X display, presses its button and types on the real
// keyboard, as a person would. Moving warps the X pointer (QCursor::setPos on the xcb
// platform), in small steps so that the windows under the way see it pass; the button
// and the keys go through the XTest extension (xdotool), because Qt offers no way to
// press a real button or key; keys go to the window that has the keyboard.
class PointerDriver : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(bool ok, const QString& error)>;

    explicit PointerDriver(QObject* parent = nullptr);
    ~PointerDriver() override;

    // Why the pointer cannot be driven here (not xcb, no xdotool); empty when it can.
    static QString unavailableReason();

    void glideTo(const QPoint& target, int durationMs, Done done);
    void click(Done done);
    void type(const QString& text, Done done);
    // A key by its X name ("Escape").
    void key(const QString& name, Done done);
    QPoint position() const;

private:
    void step();
    void runXdotool(const QStringList& arguments, Done done);

    QTimer m_timer;
    QPoint m_from;
    QPoint m_to;
    int m_steps = 0;
    int m_done = 0;
    Done m_glideDone;
    QProcess* m_click = nullptr;
};

#pragma once

#include <QObject>

class QEvent;
class QKeyEvent;

// Escape closes the open card, as it closes a tooltip. The card never has the keyboard,
// so the key goes to whatever has it in the host; while a card is open this filter, on
// the application, takes Escape (its shortcut check, its press and its release) and
// reports it. Every other key passes untouched and leaves the card open.
class CardEscapeFilter : public QObject
{
    Q_OBJECT

public:
    explicit CardEscapeFilter(QObject* parent = nullptr);
    ~CardEscapeFilter() override;

    // A card opened: Escape is taken from now on.
    void watch();
    // The card closed: Escape passes again (after the release of one already taken).
    void stop();
    bool isWatching() const { return m_cardOpen; }

Q_SIGNALS:
    void escapePressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool isEscape(const QKeyEvent* event);
    bool takeKey(QEvent* event);
    void install();
    void uninstall();

    bool m_installed = false;
    bool m_cardOpen = false;
    bool m_releasePending = false;
};

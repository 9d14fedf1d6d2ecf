#pragma once

#include <QWidget>

class LinkDesk;
class QLabel;
class QTableView;

// The pages the component opened: how links are shown (or that no browser is there),
// and per address the browser's outcome and where it landed with its status and
// title. The selected address can be copied and opened again (also by a double click).
class LinksPane : public QWidget
{
    Q_OBJECT
public:
    explicit LinksPane(LinkDesk& desk, QWidget* parent = nullptr);

    QTableView& table() { return *m_table; }
    QString bannerText() const;
    // The selected row, -1 without one.
    int selectedRow() const;

    void copyAddress();
    void copyLanded();
    void openAgain();

private:
    LinkDesk& m_desk;
    QLabel* m_banner;
    QTableView* m_table;
};

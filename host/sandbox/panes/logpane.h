#pragma once

#include <QWidget>

class KitSignals;
class LogFilterModel;
class LogModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;

// The component's log lines with a level filter and a text search; it follows the
// newest line while scrolled to the bottom.
class LogPane : public QWidget
{
    Q_OBJECT
public:
    explicit LogPane(KitSignals& kit, QWidget* parent = nullptr);

    LogModel& model() { return *m_model; }
    LogFilterModel& filter() { return *m_filter; }

private:
    void updateCount();

    LogModel* m_model;
    LogFilterModel* m_filter;
    QTableView* m_table;
    QComboBox* m_level;
    QLineEdit* m_search;
    QLabel* m_count;
};

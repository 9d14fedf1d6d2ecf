#pragma once

#include <QWidget>

class KitSignals;
class QPlainTextEdit;
class QTableView;
class WireModel;

// The wire model as a table, the selected entry in full below it; it follows the
// newest entry while scrolled to the bottom.
class WirePane : public QWidget
{
    Q_OBJECT
public:
    explicit WirePane(KitSignals& kit, QWidget* parent = nullptr);

    WireModel& model() { return *m_model; }

private:
    WireModel* m_model;
    QTableView* m_table;
    QPlainTextEdit* m_detail;
};

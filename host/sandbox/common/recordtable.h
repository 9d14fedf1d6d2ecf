#pragma once

class QTableView;

// A table of records that grow at the bottom (log lines, wire entries): one line of
// text per row at a fixed height, whole rows selected, the last column stretched, and
// the newest row followed while the reader is at the bottom. Call it once the table
// has its model.
void setUpRecordTable(QTableView& table);

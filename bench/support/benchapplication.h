#pragma once

// The start of every benchmark program that draws: the offscreen platform unless
// QT_QPA_PLATFORM names another, the application object, and the interleaved
// repetitions of initializeInterleaved.

#include <QApplication>

class BenchApplication
{
public:
    BenchApplication(int& argc, char** argv);

    // False when the benchmark flags are not understood.
    bool argumentsUnderstood() const { return m_argumentsUnderstood; }

private:
    QApplication m_app;
    bool m_argumentsUnderstood;
};

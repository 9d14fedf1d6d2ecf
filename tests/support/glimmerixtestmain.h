#pragma once

// Qt Test mains for the programs that may use the framework's HTTP manager: the test
// object goes first, then the manager and the log file's writer are shut down, and
// only then the application object, as in the host's own shut-down phase.

#include "kivfw/kthttpmanager.h"
#include "ktbase/logsink.h"

#include <QCoreApplication>
#include <QtTest> // and QApplication, in programs that link the widgets

#define GLIMMERIX_TEST_MAIN_WITH(Application, TestObject)                                                              \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        Application app(argc, argv);                                                                                   \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        int result = 0;                                                                                                \
        {                                                                                                              \
            TestObject tc;                                                                                             \
            QTEST_SET_MAIN_SOURCE_PATH                                                                                 \
            result = QTest::qExec(&tc, argc, argv);                                                                    \
        }                                                                                                              \
        KTHttpManager::shutdown();                                                                                     \
        KtLog::shutdown();                                                                                             \
        return result;                                                                                                 \
    }

// In place of QTEST_MAIN (widgets) and QTEST_GUILESS_MAIN.
#define GLIMMERIX_TEST_MAIN(TestObject) GLIMMERIX_TEST_MAIN_WITH(QApplication, TestObject)
#define GLIMMERIX_TEST_GUILESS_MAIN(TestObject) GLIMMERIX_TEST_MAIN_WITH(QCoreApplication, TestObject)

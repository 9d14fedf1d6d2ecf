#include "benchapplication.h"

#include "repetitionreporter.h"

namespace {

// Before the application object: it picks its platform when it is made.
int& offscreenUnlessNamed(int& argc)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return argc;
}

} // namespace

BenchApplication::BenchApplication(int& argc, char** argv)
    : m_app(offscreenUnlessNamed(argc), argv)
    , m_argumentsUnderstood(initializeInterleaved(argc, argv))
{
}

// The backend simulator's data file, read strictly by its schema.

#include "glimmerixbackend/backenddata.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A fixed instant instead of the real clock, so that time does not change the outcome of an
    // input between runs.
    static const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000);
    QString error;
    // fromRawData wraps the fuzz bytes without copying them.
    glimmerix::backend::BackendData::fromJson(QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                                                      static_cast<qsizetype>(size)),
                                              now, &error);
    return 0;
}

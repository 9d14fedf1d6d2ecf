/*
 * Gives fuzz targets one offscreen application per process and a read-only device over the input
 * that lives only while the callback runs.
 */
#include "qtfuzzsupport.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>

namespace fuzzsupport {

void startOffscreenGuiApplication(int* argc, char*** argv)
{
    // Must precede the constructor, which picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
}

void readAsDevice(const std::uint8_t* data, std::size_t size, const std::function<void(QIODevice&)>& read)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    read(device);
}

} // namespace fuzzsupport

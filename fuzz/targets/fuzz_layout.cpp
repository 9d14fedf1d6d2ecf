// A layout file as the layout reader parses it into checked nodes: elements of the
// dynamic-create table, every attribute and its number forms, font references.

#include "layoutparser.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv); // fonts need one
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer layout(&bytes);
    layout.open(QIODevice::ReadOnly);
    QString error;
    KivLayoutParser::parse(layout, QStringLiteral("/nonexistent/fuzz.xml"), &error);
    return 0;
}

// A layout file as the layout reader parses it into checked nodes: elements of the
// dynamic-create table, every attribute and its number forms, font references.

#include "qtfuzzsupport.h"

#include "kivfw/kivlayoutcheck.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::startOffscreenGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::readAsDevice(data, size, [](QIODevice& layout) {
        QString error;
        KivLayoutCheck::checkLayout(layout, QStringLiteral("/nonexistent/fuzz.xml"), &error);
    });
    return 0;
}

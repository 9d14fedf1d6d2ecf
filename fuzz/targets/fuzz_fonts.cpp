// A font file ("xmlui-resource" with Font elements) as the font catalogue reads it.

#include "qtfuzzsupport.h"

#include "kivfw/kivlayoutcheck.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzsupport::startOffscreenGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::readAsDevice(data, size, [](QIODevice& file) {
        QString error;
        KivLayoutCheck::checkFonts(file, QStringLiteral("fuzz-fonts.xml"), &error);
    });
    return 0;
}

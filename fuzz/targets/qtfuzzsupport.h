#pragma once

// What the fuzz targets of Qt-based readers share: an offscreen GUI application (fonts
// need one) and the fuzz bytes as a device, without a copy.

#include <QIODevice>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace fuzzsupport {

void startOffscreenGuiApplication(int* argc, char*** argv);
void readAsDevice(const std::uint8_t* data, std::size_t size, const std::function<void(QIODevice&)>& read);

} // namespace fuzzsupport

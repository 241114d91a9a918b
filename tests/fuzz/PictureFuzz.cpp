// Decodes arbitrary bytes as a picture (PNG or JPEG). A decoded picture must have a sane size and
// exactly its pixels' bytes, and survive a PNG round trip unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "engine/render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = (fuzz::silenceLog(), true);
    (void)quiet;
    engine::Image image;
    if (!image.loadBytes(data, size)) {
        if (!image.empty()) fuzz::fail("a refused picture left pixels behind");
        return 0;
    }
    if (image.empty()) fuzz::fail("an accepted picture has no pixels");
    if (image.byteSize() != std::size_t(image.width()) * std::size_t(image.height()) * 4)
        fuzz::fail("the pixel buffer does not match the size");
    const std::vector<std::uint8_t> png = image.encodePng();
    engine::Image again;
    if (!again.loadBytes(png.data(), png.size())) fuzz::fail("the picture written as PNG does not read back");
    if (again.width() != image.width() || again.height() != image.height() ||
        std::memcmp(again.data(), image.data(), image.byteSize()) != 0)
        fuzz::fail("the PNG round trip changed the picture");
    return 0;
}

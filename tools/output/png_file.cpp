/*
 * Turns an RgbPicture into PNG bytes and back through libpng's simplified png_image calls. Writing
 * encodes the whole picture in memory first, and only a finished encoding goes on to standard
 * output or to the file's replacement. Reading takes the header, sizes the pixel buffer from it,
 * then decodes. Both directions pass a negative row stride, since a picture keeps its bottom row
 * first while a PNG starts at the top.
 */
#include "output/png_file.h"

#include "output/output_file.h"
#include "output/png_output.h"

#include "platform/standard_descriptors.h"

#include <png.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace {

// The whole PNG file in memory, so that an encoding failure and a write failure (a full
// disk, a closed pipe) are told apart.
bool encodePng(const RgbPicture& picture, std::vector<unsigned char>* bytes, std::string* reason) {
    // libpng gets a bare pointer with no length, so the buffer must match exactly: 4 x 2 pixels
    // need 24 bytes. The cast makes the product size_t, where int could overflow.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != 3 * static_cast<size_t>(picture.width) * picture.height) {
        *reason = "the picture's size does not match its pixels";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    // A negative stride: the first row in memory is the bottom one.
    const png_int_32 stride = -3 * picture.width;
    png_alloc_size_t size = 0;
    // A first pass without a buffer only counts the bytes; the second fills a buffer of that size.
    bool encoded =
        png_image_write_get_memory_size(image, size, 0, picture.rgb.data(), stride, nullptr) != 0;
    if (encoded) {
        bytes->assign(size, 0);
        encoded = png_image_write_to_memory(&image, bytes->data(), &size, 0, picture.rgb.data(),
                                            stride, nullptr) != 0;
        bytes->resize(size);
    }
    if (!encoded) *reason = std::string("cannot encode the PNG: ") + image.message;
    png_image_free(&image);
    return encoded;
}

}  // namespace

bool canWritePngTo(const std::string& path, std::string* reason) {
    if (path != "-") return canWriteOutputTo(path, OutputKind::kPicture, reason);
    if (standardDescriptorWasClosed(1) || !standardOutputIsOpen()) {
        *reason = "standard output is closed";
        return false;
    }
    if (standardOutputIsTerminal()) {
        *reason = "standard output is a terminal, which shows no picture";
        return false;
    }
    return true;
}

bool writePng(const std::string& path, const RgbPicture& picture, std::string* reason) {
    std::vector<unsigned char> bytes;
    if (!encodePng(picture, &bytes, reason)) return false;
    // A view, not a copy: bytes must outlive the write below.
    const std::string_view file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (path == "-") return writePngToStandardOutput(file, reason);
    if (writeOutputTo(path, file, OutputKind::kPicture, reason)) return true;
    *reason = "cannot write the picture to " + *reason;
    return false;
}

bool readPng(const std::string& path, RgbPicture* picture, std::string* reason) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *reason = "cannot read '" + path + "': " + image.message;
        return false;
    }
    // Set after the header is read, which fills in the file's own format, and before the size and
    // stride macros, which compute from it: 100 pixels across give a stride of 300.
    image.format = PNG_FORMAT_RGB;
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    // With no background given below, transparent pixels are blended onto what the buffer holds,
    // so the zeros make them black.
    picture->rgb.assign(PNG_IMAGE_SIZE(image), 0);
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, picture->rgb.data(), stride, nullptr)) {
        *reason = "cannot decode '" + path + "': " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

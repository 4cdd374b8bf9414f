// A page's pictures: the browser encodes the PNG itself, with a canvas's own encoder, and
// saves it as a download under the file's name; a page has no folders to write into or read
// from, and no standard output to give a picture.

#include "output/png_file.h"

#include <emscripten.h>

#include <vector>

namespace {

// rgb holds width x height pixels, rows from the bottom.
EM_JS(void, downloadPicture, (const char* name, const unsigned char* rgb, int width, int height), {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    const image = context.createImageData(width, height);
    for (let y = 0; y < height; ++y) {
        const from = rgb + 3 * width * (height - 1 - y);
        for (let x = 0; x < width; ++x) {
            const at = 4 * (y * width + x);
            image.data[at] = HEAPU8[from + 3 * x];
            image.data[at + 1] = HEAPU8[from + 3 * x + 1];
            image.data[at + 2] = HEAPU8[from + 3 * x + 2];
            image.data[at + 3] = 255;
        }
    }
    context.putImageData(image, 0, 0);
    const fileName = UTF8ToString(name);
    canvas.toBlob(
        function(blob) {
            const link = document.createElement('a');
            link.href = URL.createObjectURL(blob);
            link.download = fileName;
            document.body.appendChild(link);
            link.click();
            link.remove();
            setTimeout(
                function() { URL.revokeObjectURL(link.href); }, 1000);
        },
        'image/png');
});

}  // namespace

bool canWritePngTo(const std::string& path, std::string* reason) {
    if (path != "-") return true;
    *reason = "a page has no standard output for a picture";
    return false;
}

bool writePng(const std::string& path, const RgbPicture& picture, std::string* reason) {
    if (!canWritePngTo(path, reason)) return false;
    downloadPicture(path.c_str(), picture.rgb.data(), picture.width, picture.height);
    return true;
}

bool keepStandardOutputForPng(std::string* reason) {
    *reason = "a page has no standard output for a picture";
    return false;
}

bool readPng(const std::string& path, RgbPicture*, std::string* reason) {
    *reason = "a page reads no files: " + path;
    return false;
}

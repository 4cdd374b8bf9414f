/*
 * Writes and reads pictures with libpng's simplified API, turning rows over on the way because PNG
 * stores the top row first. Writing fills a temporary file in the target's own folder, syncs it
 * and renames it over the target; a rename cannot cross file systems, hence the same folder.
 * canCreateFileAt goes through the same opening step and undoes it, so a bad path shows before any
 * picture exists. Failures are reported through *reason.
 */
#include "png_file.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// "out/a.png" gives "out", "a.png" gives "." and "/a.png" gives "/".
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A path that ends in a slash gives an empty name, which openTemporaryBeside refuses.
std::string nameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens a new temporary file beside path, hidden by a leading dot; -1 on failure.
int openTemporaryBeside(const std::string& path, std::string* temporaryPath, std::string* reason) {
    const std::string name = nameOf(path);
    struct stat status {};
    if (name.empty() || (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))) {
        *reason = "'" + path + "' is a folder, not a file name";
        return -1;
    }
    const std::string folder = folderOf(path);
    *temporaryPath = folder + "/." + name + ".XXXXXX";
    // Replaces the six X's in place, so *temporaryPath then holds the real name that callers
    // rename or unlink.
    const int fd = mkstemp(temporaryPath->data());
    if (fd < 0) {
        *reason = "cannot create a file in '" + folder + "': " + std::strerror(errno);
        return -1;
    }
    // mkstemp makes the file private; give it the mode any new file would get.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back at once.
    umask(mask);
    // A mask of 022 gives mode 0644.
    fchmod(fd, 0666 & ~mask);
    return fd;
}

}  // namespace

bool canCreateFileAt(const std::string& path, std::string* reason) {
    std::string temporaryPath;
    const int fd = openTemporaryBeside(path, &temporaryPath, reason);
    if (fd < 0) return false;
    close(fd);
    unlink(temporaryPath.c_str());
    return true;
}

bool writePng(const std::string& path, const RgbPicture& picture, std::string* reason) {
    // libpng trusts the size it is given and would read past the end of a shorter vector. A 4 x 2
    // picture needs 24 bytes.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != 3 * static_cast<size_t>(picture.width) * picture.height) {
        *reason = "the picture's size does not match its pixels";
        return false;
    }
    std::string temporaryPath;
    const int fd = openTemporaryBeside(path, &temporaryPath, reason);
    if (fd < 0) return false;
    // On success file owns fd, and fclose closes both; on failure fd must still be closed here.
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        *reason = std::string("cannot write '") + temporaryPath + "': " + std::strerror(errno);
        close(fd);
        unlink(temporaryPath.c_str());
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
    const bool encoded =
        png_image_write_to_stdio(&image, file, 0, picture.rgb.data(), stride, nullptr) != 0;
    if (!encoded) *reason = std::string("cannot encode the PNG: ") + image.message;
    png_image_free(&image);

    // A full disk may only show at the flush or the close.
    bool written = encoded && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    // errno explains only a failed flush or sync; an encoding failure has already set *reason.
    if (encoded && !written)
        *reason = std::string("cannot write '") + path + "': " + std::strerror(errno);
    // The close runs whatever happened before, but replaces *reason only if nothing had failed
    // yet.
    if (std::fclose(file) != 0 && written) {
        *reason = std::string("cannot write '") + path + "': " + std::strerror(errno);
        written = false;
    }
    if (written && std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        *reason = std::string("cannot rename the finished file to '") + path +
                  "': " + std::strerror(errno);
        written = false;
    }
    // After a successful rename the temporary name no longer exists, so only failures have
    // something to remove.
    if (!written) unlink(temporaryPath.c_str());
    return written;
}

bool readPng(const std::string& path, RgbPicture* picture, std::string* reason) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *reason = "cannot read '" + path + "': " + image.message;
        return false;
    }
    // Must be set before the size and stride macros below, which compute from it.
    image.format = PNG_FORMAT_RGB;
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    // The zeroes also serve as a black background: given none, libpng composes transparent pixels
    // onto what the buffer holds.
    picture->rgb.assign(PNG_IMAGE_SIZE(image), 0);
    const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    // A failure here leaves *picture already resized, so its contents count only when true is
    // returned.
    if (!png_image_finish_read(&image, nullptr, picture->rgb.data(), stride, nullptr)) {
        *reason = "cannot decode '" + path + "': " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

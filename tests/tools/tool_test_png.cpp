#include "output/png_file.h"
#include "program_runner.h"

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A picture whose every byte tells its pixel, row and channel apart.
RgbPicture numberedPicture(int width, int height) {
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.rgb.push_back(static_cast<unsigned char>(10 * y + x));
            picture.rgb.push_back(static_cast<unsigned char>(100 + y));
            picture.rgb.push_back(static_cast<unsigned char>(200 + x));
        }
    }
    return picture;
}

struct PngFileTest : testing::Test {
    std::string folder = makeScratchFolder();
    ~PngFileTest() override { removeScratchFolder(folder); }
};

TEST_F(PngFileTest, ReadsBackWhatItWrote) {
    const RgbPicture written = numberedPicture(7, 5);
    std::string reason;
    ASSERT_TRUE(writePng(folder + "/picture.png", written, &reason)) << reason;
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"picture.png"});

    RgbPicture read;
    ASSERT_TRUE(readPng(folder + "/picture.png", &read, &reason)) << reason;
    EXPECT_EQ(read.width, 7);
    EXPECT_EQ(read.height, 5);
    EXPECT_EQ(read.rgb, written.rgb);
}

// The picture's rows run from the bottom, a PNG file's from the top: any other PNG reader
// must see the last row given first.
TEST_F(PngFileTest, StoresTheBottomRowLast) {
    const RgbPicture written = numberedPicture(4, 3);
    std::string reason;
    ASSERT_TRUE(writePng(folder + "/picture.png", written, &reason)) << reason;

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (folder + "/picture.png").c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> topDown(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, topDown.data(), 0, nullptr));
    const size_t rowBytes = 3 * 4;
    for (int row = 0; row < 3; ++row) {
        const auto fileRow = topDown.begin() + static_cast<long>(row * rowBytes);
        const auto pictureRow = written.rgb.begin() + static_cast<long>((2 - row) * rowBytes);
        EXPECT_TRUE(std::equal(fileRow, fileRow + static_cast<long>(rowBytes), pictureRow))
            << "row " << row;
    }
}

TEST_F(PngFileTest, ReplacesAnExistingFileWhole) {
    std::string reason;
    ASSERT_TRUE(writePng(folder + "/picture.png", numberedPicture(40, 30), &reason)) << reason;
    ASSERT_TRUE(writePng(folder + "/picture.png", numberedPicture(3, 2), &reason)) << reason;
    RgbPicture read;
    ASSERT_TRUE(readPng(folder + "/picture.png", &read, &reason)) << reason;
    EXPECT_EQ(read.width, 3);
    EXPECT_EQ(read.rgb, numberedPicture(3, 2).rgb);
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"picture.png"});
}

// A failed write gives a reason, leaves no file of its own, and leaves an existing file as
// it was.
TEST_F(PngFileTest, FailsCleanly) {
    std::string reason;
    EXPECT_FALSE(writePng(folder + "/missing/picture.png", numberedPicture(3, 2), &reason));
    EXPECT_NE(reason.find("missing"), std::string::npos) << reason;

    ASSERT_TRUE(writePng(folder + "/picture.png", numberedPicture(3, 2), &reason)) << reason;
    const std::string before = readFile(folder + "/picture.png");
    RgbPicture truncated = numberedPicture(3, 2);
    truncated.rgb.pop_back();
    reason.clear();
    EXPECT_FALSE(writePng(folder + "/picture.png", truncated, &reason));
    EXPECT_FALSE(reason.empty());
    reason.clear();
    EXPECT_FALSE(writePng(folder, numberedPicture(3, 2), &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(readFile(folder + "/picture.png"), before);
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"picture.png"});

    RgbPicture read;
    writeFile(folder + "/not.png", "not a PNG file");
    EXPECT_FALSE(readPng(folder + "/not.png", &read, &reason));
    EXPECT_FALSE(readPng(folder + "/absent.png", &read, &reason));
}

}  // namespace

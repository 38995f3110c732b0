// The generated live picture of headless clients, encoded with libjpeg-turbo.
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>  // after the C headers it needs: it declares with size_t and FILE

#include "server/race/RaceClient.h"

namespace fl::race {

std::vector<std::uint8_t> TestPicture(int variant) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kPictureWidth) * kPictureHeight * 3);
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * kPictureWidth + x) * 3];
            p[0] = static_cast<std::uint8_t>(x * 4 + variant * 37);
            p[1] = static_cast<std::uint8_t>(y * 3 + variant * 11);
            p[2] = static_cast<std::uint8_t>(128 + variant * 53);
        }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);  // fixed sizes and memory output: nothing can fail here
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = kPictureWidth;
    info.image_height = kPictureHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 75, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = &rgb[static_cast<std::size_t>(info.next_scanline) * kPictureWidth * 3];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<std::uint8_t> jpeg(out, out + outSize);
    jpeg_destroy_compress(&info);
    std::free(out);
    return jpeg;
}

}  // namespace fl::race

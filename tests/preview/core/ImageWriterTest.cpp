/*
 * Checks the picture encoder and the file writer. The PNG, JPEG and BMP bytes are inspected with
 * libpng, libjpeg, a small EXIF reader and the BMP header fields, then decoded with
 * DecodePictureBytes to compare pixels. WriteImageFile is also tested as a replacer of existing
 * files: it must keep permissions, leave the old bytes intact after a failed or refused write, and
 * leave no temporary file behind, judged by listing the scratch folder. A scoped, lowered
 * file-size limit makes a write stop part-way.
 */
#include "preview/ImageWriter.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <random>

#include "document/PictureFiles.h"

namespace vellumo {
namespace {

using testing::Bgra;
using testing::PixelAt;
using testing::ReadBytes;
using testing::ScratchFolder;

// Every byte of each row is random, alpha included, so pixels vary in transparency; the same seed
// always gives the same picture.
Picture RandomPicture(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 4; ++x) picture.Row(y)[x] = static_cast<uint8_t>(random());
    return picture;
}

Picture FlatPicture(int width, int height, Bgra colour) {
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) testing::SetPixel(picture, x, y, colour);
    return picture;
}

// keepAlpha defaults to false, so PNG tests get RGB unless they ask for alpha.
ImageWriteOptions Options(ImageFormat format, bool keepAlpha = false) {
    ImageWriteOptions options;
    options.format = format;
    options.keepAlpha = keepAlpha;
    return options;
}

// A failed encode fails the test but still returns the bytes as they stand.
std::vector<uint8_t> Encoded(const Picture& picture, const ImageWriteOptions& options) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(EncodeImage(picture, options, bytes, error)) << error;
    return bytes;
}

// ---- what a PNG reader finds ------------------------------------------------------------

struct PngFacts {
    // Stays -1 when libpng stops with an error, so a read failure shows up as a wrong colour type.
    int colorType = -1;
    int bitDepth = 0;
    std::vector<std::pair<std::string, std::string>> texts;
};

// Source for libpng's custom reader: the bytes, and how far into them reading has got.
struct ByteReader {
    const std::vector<uint8_t>* bytes;
    std::size_t offset;
};

void ReadFromVector(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<ByteReader*>(png_get_io_ptr(png));
    // Reading past the end raises a libpng error, which jumps back to the setjmp in ReadPngFacts.
    if (reader->offset + length > reader->bytes->size()) png_error(png, "short");
    std::memcpy(out, reader->bytes->data() + reader->offset, length);
    reader->offset += length;
}

PngFacts ReadPngFacts(const std::vector<uint8_t>& bytes) {
    PngFacts facts;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    ByteReader reader{&bytes, 0};
    // libpng reports errors by longjmp to this point; the structures are freed and whatever facts
    // were gathered so far are returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return facts;
    }
    png_set_read_fn(png, &reader, ReadFromVector);
    // png_read_info stops at the first image data chunk, so only text chunks placed before the
    // pixels are counted.
    png_read_info(png, info);
    facts.colorType = png_get_color_type(png, info);
    facts.bitDepth = png_get_bit_depth(png, info);
    png_textp texts = nullptr;
    // The text array belongs to libpng, so each entry is copied into strings before the structures
    // are destroyed.
    const int count = png_get_text(png, info, &texts, nullptr);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(texts[i].compression, PNG_TEXT_COMPRESSION_NONE) << "a tEXt chunk, not zTXt or iTXt";
        facts.texts.emplace_back(texts[i].key, std::string(texts[i].text, texts[i].text_length));
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return facts;
}

// ---- what a JPEG reader finds in APP1 --------------------------------------------------------

std::vector<std::vector<uint8_t>> App1Segments(const std::vector<uint8_t>& bytes) {
    // Only the header is read, keeping each APP1 marker up to 0xFFFF bytes, the most a segment can
    // hold.
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    std::vector<std::vector<uint8_t>> segments;
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1) segments.emplace_back(m->data, m->data + m->data_length);
    jpeg_destroy_decompress(&cinfo);
    return segments;
}

// One 12-byte directory entry; text is filled only for ASCII entries whose value lies inside the
// block.
struct ExifEntry {
    uint16_t tag, type;
    uint32_t count;
    std::string text;
};

// Reads IFD0 of a little- or big-endian EXIF block; empty when it is not one.
std::vector<ExifEntry> ExifFirstDirectory(const std::vector<uint8_t>& s) {
    std::vector<ExifEntry> entries;
    // A block must hold at least the 6-byte Exif prefix and the 8-byte TIFF header, 14 bytes in
    // all.
    if (s.size() < 14 || std::memcmp(s.data(), "Exif\0\0", 6) != 0) return entries;
    const uint8_t* t = s.data() + 6;
    const std::size_t size = s.size() - 6;
    const bool little = t[0] == 'I';
    auto u16 = [&](std::size_t at) { return uint16_t(little ? t[at] | t[at + 1] << 8 : t[at] << 8 | t[at + 1]); };
    auto u32 = [&](std::size_t at) {
        return little ? uint32_t(t[at]) | uint32_t(t[at + 1]) << 8 | uint32_t(t[at + 2]) << 16 | uint32_t(t[at + 3]) << 24
                      : uint32_t(t[at]) << 24 | uint32_t(t[at + 1]) << 16 | uint32_t(t[at + 2]) << 8 | uint32_t(t[at + 3]);
    };
    // The TIFF header's second field must be 42 in the chosen byte order.
    if (u16(2) != 42) return entries;
    // Directory offsets count from the start of the TIFF header, t, not from the start of the
    // segment.
    const std::size_t ifd = u32(4);
    if (ifd + 2 > size) return entries;
    const int count = u16(ifd);
    for (int i = 0; i < count; ++i) {
        // Entries follow the 2-byte count at 12 bytes each; a directory that runs past the block
        // stops early.
        const std::size_t at = ifd + 2 + 12 * static_cast<std::size_t>(i);
        if (at + 12 > size) break;
        ExifEntry e{u16(at), u16(at + 2), u32(at + 4), {}};
        if (e.type == 2) {
            // Values of up to 4 bytes sit inline at offset 8; longer ones sit at the offset stored
            // there, so the 8-byte text checked below is read through that offset.
            const std::size_t value = e.count <= 4 ? at + 8 : u32(at + 8);
            if (value + e.count <= size) e.text.assign(reinterpret_cast<const char*>(t + value), e.count);
        }
        entries.push_back(e);
    }
    return entries;
}

// Little-endian readers for the BMP header fields.
uint32_t Le32(const std::vector<uint8_t>& b, std::size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, std::size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// ---- round trips ----------------------------------------------------------------------------

TEST(ImageWriter, PngRoundTripsExactlyWithOrWithoutAlpha) {
    const Picture picture = RandomPicture(5, 3, 42);
    for (bool keepAlpha : {false, true}) {
        SCOPED_TRACE(keepAlpha ? "RGBA" : "RGB");
        const auto bytes = Encoded(picture, Options(ImageFormat::Png, keepAlpha));
        const PngFacts facts = ReadPngFacts(bytes);
        EXPECT_EQ(facts.colorType, keepAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
        EXPECT_EQ(facts.bitDepth, 8);
        Picture back;
        ASSERT_TRUE(DecodePictureBytes(bytes, back));
        ASSERT_EQ(back.Width(), 5);
        ASSERT_EQ(back.Height(), 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                Bgra expected = PixelAt(picture, x, y);
                if (!keepAlpha) expected.a = 255;  // straight alpha: colours are never premultiplied
                EXPECT_EQ(PixelAt(back, x, y), expected) << x << ", " << y;
            }
    }
}

TEST(ImageWriter, PngCarriesTheSoftwareText) {
    const PngFacts facts = ReadPngFacts(Encoded(RandomPicture(2, 2, 1), Options(ImageFormat::Png)));
    // Exactly one text chunk is expected, so any extra metadata fails here.
    ASSERT_EQ(facts.texts.size(), 1u);
    EXPECT_EQ(facts.texts[0].first, "Software");
    EXPECT_EQ(facts.texts[0].second, "Vellumo");
}

TEST(ImageWriter, JpegRoundTripsFlatColoursAndCarriesExifSoftware) {
    // A flat colour keeps JPEG's loss small, so each byte must land within 3; pixels are sampled
    // every 3 rows and every 5 columns.
    const Picture picture = FlatPicture(16, 8, {40, 120, 220, 255});
    const auto bytes = Encoded(picture, Options(ImageFormat::Jpeg));
    Picture back;
    ASSERT_TRUE(DecodePictureBytes(bytes, back));
    ASSERT_EQ(back.Width(), 16);
    ASSERT_EQ(back.Height(), 8);
    for (int y = 0; y < 8; y += 3)
        for (int x = 0; x < 16; x += 5) {
            const Bgra p = PixelAt(back, x, y);
            EXPECT_NEAR(p.b, 40, 3);
            EXPECT_NEAR(p.g, 120, 3);
            EXPECT_NEAR(p.r, 220, 3);
        }
    const auto segments = App1Segments(bytes);
    ASSERT_EQ(segments.size(), 1u);
    const auto entries = ExifFirstDirectory(segments[0]);
    ASSERT_EQ(entries.size(), 1u);
    // 0x0131 is the TIFF Software tag, and type 2 is ASCII.
    EXPECT_EQ(entries[0].tag, 0x0131);
    EXPECT_EQ(entries[0].type, 2);
    EXPECT_EQ(entries[0].count, 8u);
    EXPECT_EQ(entries[0].text, std::string("Vellumo", 8));  // ASCII values end with their zero byte
}

TEST(ImageWriter, JpegQualityDefaultsTo75AndShowsInTheFileSize) {
    EXPECT_EQ(ImageWriteOptions{}.jpegQuality, 75);
    const Picture picture = RandomPicture(32, 32, 3);
    // On noise, file size rises with quality: quality 20 must come out smaller than the default
    // 75, and quality 100 larger.
    ImageWriteOptions low = Options(ImageFormat::Jpeg), high = Options(ImageFormat::Jpeg);
    low.jpegQuality = 20;
    high.jpegQuality = 100;
    const auto standard = Encoded(picture, Options(ImageFormat::Jpeg));
    EXPECT_LT(Encoded(picture, low).size(), standard.size());
    EXPECT_GT(Encoded(picture, high).size(), standard.size());
    ImageWriteOptions bad = Options(ImageFormat::Jpeg);
    // Quality 0 is outside the accepted range and must fail with a message.
    bad.jpegQuality = 0;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(EncodeImage(picture, bad, bytes, error));
    EXPECT_FALSE(error.empty());
}

TEST(ImageWriter, BmpIs24BitBottomUpWithPaddedRows) {
    const Picture picture = RandomPicture(3, 2, 8);
    const auto b = Encoded(picture, Options(ImageFormat::Bmp));
    const std::size_t stride = 12;  // 3 pixels of 3 bytes, padded to 4
    // 54 header bytes (14 of file header and 40 of info header), then two padded rows.
    ASSERT_EQ(b.size(), 54 + stride * 2);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    // Field offsets: 2 file size, 10 pixel data offset, 14 info header size, 18 width, 22 height,
    // 26 planes, 28 bits per pixel, 30 compression (0 means uncompressed), 34 pixel data size.
    EXPECT_EQ(Le32(b, 2), b.size());
    EXPECT_EQ(Le32(b, 10), 54u);
    EXPECT_EQ(Le32(b, 14), 40u);
    EXPECT_EQ(static_cast<int32_t>(Le32(b, 18)), 3);
    EXPECT_EQ(static_cast<int32_t>(Le32(b, 22)), 2);  // positive: rows from the bottom
    EXPECT_EQ(Le16(b, 26), 1);
    EXPECT_EQ(Le16(b, 28), 24);
    EXPECT_EQ(Le32(b, 30), 0u);
    EXPECT_EQ(Le32(b, 34), stride * 2);
    // The first stored row is the picture's last.
    for (int x = 0; x < 3; ++x) {
        const Bgra bottom = PixelAt(picture, x, 1), top = PixelAt(picture, x, 0);
        // Stored rows start at 54 and at 54 + 12 = 66, three bytes per pixel in the picture's own
        // first-three-byte order.
        EXPECT_EQ((Bgra{b[54 + 3 * x], b[55 + 3 * x], b[56 + 3 * x], 255}), (Bgra{bottom.b, bottom.g, bottom.r, 255}));
        EXPECT_EQ((Bgra{b[66 + 3 * x], b[67 + 3 * x], b[68 + 3 * x], 255}), (Bgra{top.b, top.g, top.r, 255}));
    }
    // Byte 63 = 54 + 9 is the first of the bottom row's three padding bytes.
    EXPECT_EQ(b[63], 0);
    Picture back;
    ASSERT_TRUE(DecodePictureBytes(b, back));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            Bgra expected = PixelAt(picture, x, y);
            // The file holds no alpha, so decoding yields opaque pixels.
            expected.a = 255;
            EXPECT_EQ(PixelAt(back, x, y), expected);
        }
}

TEST(ImageWriter, FormatFollowsTheChosenTypeNeverTheName) {
    ScratchFolder folder;
    const Picture picture = RandomPicture(4, 4, 5);
    struct Case {
        ImageFormat format;
        const char* name;
        std::vector<uint8_t> signature;
    };
    // Each case pairs a format with a name whose extension says otherwise, or has no extension at
    // all; the file must still begin with that format's signature.
    const Case cases[] = {
        {ImageFormat::Png, "shot.bmp", {0x89, 'P', 'N', 'G'}},
        {ImageFormat::Png, "box.jpg", {0x89, 'P', 'N', 'G'}},
        {ImageFormat::Jpeg, "shot.png", {0xFF, 0xD8, 0xFF}},
        {ImageFormat::Bmp, "shot.png", {'B', 'M'}},
        {ImageFormat::Bmp, "no-extension", {'B', 'M'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        ASSERT_TRUE(WriteImageFile(folder.File(c.name), picture, Options(c.format), error)) << error;
        const auto bytes = ReadBytes(folder.File(c.name));
        ASSERT_GE(bytes.size(), c.signature.size());
        EXPECT_TRUE(std::equal(c.signature.begin(), c.signature.end(), bytes.begin()));
        Picture back;
        EXPECT_TRUE(DecodePictureFile(folder.File(c.name), back));
        EXPECT_EQ(back.Width(), 4);
    }
}

TEST(ImageWriter, TypeIndexAndMimeTable) {
    // Type indices start at 1; 0 and 4 map to no format.
    EXPECT_EQ(ImageFormatFromTypeIndex(1), ImageFormat::Png);
    EXPECT_EQ(ImageFormatFromTypeIndex(2), ImageFormat::Jpeg);
    EXPECT_EQ(ImageFormatFromTypeIndex(3), ImageFormat::Bmp);
    EXPECT_FALSE(ImageFormatFromTypeIndex(0).has_value());
    EXPECT_FALSE(ImageFormatFromTypeIndex(4).has_value());
    EXPECT_STREQ(ImageMimeType(ImageFormat::Png), "image/png");
    EXPECT_STREQ(ImageMimeType(ImageFormat::Jpeg), "image/jpeg");
    EXPECT_STREQ(ImageMimeType(ImageFormat::Bmp), "image/bmp");
}

TEST(ImageWriter, EmptyPictureIsNotWritten) {
    ScratchFolder folder;
    std::string error;
    // An empty picture is refused with a message, and no file is created.
    EXPECT_FALSE(WriteImageFile(folder.File("a.png"), Picture(), Options(ImageFormat::Png), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.File("a.png")));
}

// ---- replacing files ---------------------------------------------------------------------------

std::vector<std::string> FolderEntries(const ScratchFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ImageWriterReplace, ReplacesAnOldFileAndKeepsItsPermissions) {
    ScratchFolder folder;
    const std::string path = folder.File("out.png");
    testing::WriteBytes(path, {'o', 'l', 'd'});
    // A mode other than the usual default, so the test can tell whether the new file took it over.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(WriteImageFile(path, RandomPicture(3, 3, 2), Options(ImageFormat::Png), error)) << error;
    EXPECT_EQ(ReadBytes(path)[0], 0x89);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Only the permission bits are compared.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"out.png"}) << "no temporary file is left behind";
}

// Lowers this process's file-size limit for one call, the way a full disk stops a write
// part-way; the signal that would end the process is ignored meanwhile.
class FileSizeLimit {
public:
    // Only the soft limit is lowered. With SIGXFSZ ignored, a write past the limit fails with
    // EFBIG instead of ending the process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is restored while SIGXFSZ is still ignored; only then does the old handler come
    // back.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(ImageWriterReplace, AWriteThatFailsPartWayLeavesTheOldFileIntact) {
    ScratchFolder folder;
    const std::string path = folder.File("out.bmp");
    const std::vector<uint8_t> old(100, 7);
    testing::WriteBytes(path, old);
    const Picture picture = RandomPicture(64, 64, 4);  // 12 kB as BMP
    std::string error;
    bool written;
    {
        // 4096 bytes lets the write begin and then stop part-way through the 64 x 64 x 3 + 54 =
        // 12342-byte BMP.
        FileSizeLimit limit(4096);
        written = WriteImageFile(path, picture, Options(ImageFormat::Bmp), error);
    }
    EXPECT_FALSE(written);
    // The message carries both the system's reason text and the path.
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"out.bmp"}) << "the temporary file is removed";
}

TEST(ImageWriterReplace, UnwritablePlacesFailWithTheSystemsReason) {
    ScratchFolder folder;
    const Picture picture = RandomPicture(2, 2, 6);
    std::string error;

    // A missing parent folder fails with the system's no-such-file text.
    EXPECT_FALSE(WriteImageFile(folder.File("missing/out.png"), picture, Options(ImageFormat::Png), error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;

    // A folder standing where the file should go stays a folder.
    std::filesystem::create_directory(folder.File("taken.png"));
    testing::WriteBytes(folder.File("taken.png/inside"), {1});
    error.clear();
    EXPECT_FALSE(WriteImageFile(folder.File("taken.png"), picture, Options(ImageFormat::Png), error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("taken.png")));
    // Only the folder remains, with no temporary file beside it.
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"taken.png"});

    error.clear();
    // A path ending in a slash names a folder rather than a file, and is refused.
    EXPECT_FALSE(WriteImageFile(folder.File("trailing/"), picture, Options(ImageFormat::Png), error));
    EXPECT_FALSE(error.empty());
}

TEST(ImageWriterReplace, ReadOnlyFolderLeavesTheOldFileIntact) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop the superuser";
    ScratchFolder folder;
    const std::string path = folder.File("out.png");
    testing::WriteBytes(path, {'o', 'l', 'd'});
    // Mode 0555 forbids creating entries in the folder, so no temporary file can be made there.
    ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
    std::string error;
    EXPECT_FALSE(WriteImageFile(path, RandomPicture(2, 2, 7), Options(ImageFormat::Png), error));
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    // Write permission is given back so the scratch folder can be cleaned up.
    chmod(folder.Path().c_str(), 0755);
}

}  // namespace
}  // namespace vellumo

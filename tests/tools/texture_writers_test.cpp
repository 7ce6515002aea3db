// Round trips of the texture writers through the driver's own readers.
#include <gtest/gtest.h>

#include <cstdio>

#include "driver/texture/ppm.h"
#include "driver/texture/txf.h"
#include "tests/support/support.h"
#include "tools/writers/ppm_writer.h"
#include "tools/writers/txf_writer.h"

namespace {

// Bytes that differ from their neighbours and wrap past 255. For example, i=36 gives 255 and i=37
// gives 262 mod 256 = 6.
std::vector<uint8_t> Ramp(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 3);
  return v;
}

TEST(PPMWriter, P6AndP7RoundTripThroughTheReader) {
  vntest::TempDir dir;
  // Kind 6 carries three bytes a pixel and kind 7 carries four, as the pixel count just below
  // shows.
  for (int kind : {6, 7}) {
    vnPPM_IMAGE image;
    image.kind = kind;
    image.width = 5;
    image.height = 3;
    image.comment = "made by the test";
    image.pixels = Ramp(5 * 3 * (kind == 7 ? 4 : 3));
    const std::string path = dir.file("img" + std::to_string(kind) + ".ppm");
    ASSERT_TRUE(vnWRITE_PPMFile(path, image));
    SPPD_PPMIMAGE back;
    // The reader returns the kind it found, so this checks that the header names the kind written.
    ASSERT_EQ(SPPD_ReadPPMFile(path.c_str(), &back), kind);
    EXPECT_EQ(back.width, 5u);
    EXPECT_EQ(back.height, 3u);
    EXPECT_EQ(back.pixels, image.pixels);
    // The P7 test must agree with the kind on both passes, including false for P6.
    EXPECT_EQ(SPPD_PPMFileIsP7(path.c_str()), kind == 7);
  }
}

// Eleven bytes fit neither three nor four bytes for a 2x2 image. Twelve bytes, right for three
// bytes a pixel, are refused anyway under kind 5.
TEST(PPMWriter, RefusesPixelsThatDoNotFit) {
  vnPPM_IMAGE image;
  image.width = 2;
  image.height = 2;
  image.pixels.resize(11);
  EXPECT_TRUE(vnWRITE_PPM(image).empty());
  image.kind = 5;
  image.pixels.resize(12);
  EXPECT_TRUE(vnWRITE_PPM(image).empty());
}

// Unpalettised is 4x2 at two bytes, 16 pixel bytes, with 4-bit masks. Palettised is one byte a
// pixel, 8 bytes, with a 1024-byte palette.
vnTXF_FILE SampleTxf(bool palettised) {
  vnTXF_FILE f;
  f.width = 4;
  f.height = 2;
  f.driverGuid = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
  f.deviceGuid = {0xA1B2C3D4, 0xE5F6, 0x0718, {9, 8, 7, 6, 5, 4, 3, 2}};
  if (palettised) {
    f.flags = 1;
    f.bytesPerPixel = 1;
    f.pfFlags = 0x60;
    f.pfBitCount = 8;
    f.palette = Ramp(1024);
  } else {
    f.flags = 2;
    f.bytesPerPixel = 2;
    f.alphaBits = 4;
    f.redBits = f.greenBits = f.blueBits = 4;
    f.pfFlags = 0x41;
    f.pfBitCount = 16;
    f.pfRMask = 0x0F00;
    f.pfGMask = 0x00F0;
    f.pfBMask = 0x000F;
    f.pfAMask = 0xF000;
  }
  f.pixels = Ramp(static_cast<size_t>(f.width) * f.height * f.bytesPerPixel);
  return f;
}

// The low-detail variant: half the size, each pixel the mean of its square, beside the file.
TEST(PPMWriter, TheLowDetailVariantIsHalvedAndNamedBesideTheFile) {
  vnPPM_IMAGE image;
  image.kind = 7;
  image.width = 4;
  image.height = 2;
  // Pixel i has red i. The top row holds 0 to 3 and the bottom row 4 to 7, so each 2x2 square
  // averages two from each row.
  for (uint8_t i = 0; i < 8; ++i) image.pixels.insert(image.pixels.end(), {i, 100, 0, 255});
  const vnPPM_IMAGE half = vnPPM_Halved(image);
  ASSERT_EQ(half.width, 2u);
  ASSERT_EQ(half.height, 1u);
  EXPECT_EQ(half.pixels, (std::vector<uint8_t>{2, 100, 0, 255, 4, 100, 0, 255}));  // (0+1+4+5)/4, (2+3+6+7)/4
  // A 2x1 image halves to 1x1, and halving a 1x1 image keeps it 1x1.
  EXPECT_EQ(vnPPM_Halved(half).width, 1u);
  EXPECT_EQ(vnPPM_Halved(vnPPM_Halved(half)).height, 1u) << "never below a pixel";
  // The _l goes before the file's last extension, keeping its case. A dot in a folder name
  // ("a.b/c") is not taken for one, so _l goes at the end.
  for (const auto& [path, low] : {std::pair{"a/b.ppm", "a/b_l.ppm"}, std::pair{"a.b/c", "a.b/c_l"},
                                  std::pair{"x\\y.PPM", "x\\y_l.PPM"}})
    EXPECT_EQ(vnPPM_LowDetailPath(path), low) << path;
}

TEST(TXFWriter, RoundTripsThroughTheReader) {
  vntest::TempDir dir;
  for (bool palettised : {false, true}) {
    const vnTXF_FILE f = SampleTxf(palettised);
    const std::string path = dir.file(palettised ? "p.txf" : "t.txf");
    ASSERT_TRUE(vnWRITE_TXFFile(path, f));
    FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    SPPD_TXFHEADER h;
    ASSERT_TRUE(SPPD_TxfReadHeader(in, path.c_str(), &h));
    std::vector<uint8_t> palette, pixels;
    ASSERT_TRUE(SPPD_TxfReadBody(in, path.c_str(), h, &palette, &pixels));
    std::fclose(in);
    // Header, then palette, then pixels: 92+16 = 108 unpalettised, and 92+1024+8 = 1124
    // palettised.
    EXPECT_EQ(h.totalSize, 92u + (palettised ? 1024u : 0u) + f.pixels.size());
    EXPECT_EQ(h.headerSize, 92u);
    EXPECT_EQ(h.width, f.width);
    EXPECT_EQ(h.height, f.height);
    EXPECT_EQ(h.bytesPerPixel, f.bytesPerPixel);
    EXPECT_EQ(h.alphaBits, f.alphaBits);
    EXPECT_EQ(h.redBits, f.redBits);
    EXPECT_EQ(h.flags, f.flags);
    EXPECT_TRUE(PLAT_GuidEqual(h.driverGuid, f.driverGuid));
    EXPECT_TRUE(PLAT_GuidEqual(h.deviceGuid, f.deviceGuid));
    const PLAT_GfxPixelFormat pf = SPPD_PixelFormatFromBytes(h.pixelFormat);
    EXPECT_EQ(pf.flags, f.pfFlags);
    EXPECT_EQ(pf.bitCount, f.pfBitCount);
    EXPECT_EQ(pf.rMask, f.pfRMask);
    EXPECT_EQ(pf.aMask, f.pfAMask);
    EXPECT_EQ(palette, f.palette);
    EXPECT_EQ(pixels, f.pixels);
  }
}

TEST(TXFWriter, HeaderBytesAreTheStoredLayout) {
  const std::vector<uint8_t> bytes = vnWRITE_TXF(SampleTxf(false));
  // 92 header bytes and 16 pixel bytes, so the total size field is 108.
  ASSERT_EQ(bytes.size(), 92u + 16u);
  // Decoding then re-encoding must give back the same 92 bytes, so the reader and the writer agree
  // on every field's place.
  SPPD_TXFHEADER h = SPPD_TxfDecodeHeader(bytes.data());
  uint8_t again[SPPD_TXF_HEADER_SIZE];
  SPPD_TxfEncodeHeader(h, again);
  EXPECT_TRUE(std::equal(again, again + 92, bytes.begin()));
  EXPECT_EQ(bytes[0], 108);  // total size, little-endian
  EXPECT_EQ(bytes[4], 92);
  // 0x44 is the low byte of 0x11223344. Likewise 0xD4 below is the low byte of 0xA1B2C3D4.
  EXPECT_EQ(bytes[28], 0x44);  // driver GUID's Data1, low byte first
  EXPECT_EQ(bytes[44], 32);    // pixel format record size
  EXPECT_EQ(bytes[76], 0xD4);  // device GUID
}

TEST(TXFWriter, RefusesPixelsOrPaletteThatDoNotFit) {
  vnTXF_FILE f = SampleTxf(false);
  // One byte short of 16 is refused.
  f.pixels.pop_back();
  EXPECT_TRUE(vnWRITE_TXF(f).empty());
  f = SampleTxf(true);
  // 768 bytes where the palette takes 1024 is refused.
  f.palette.resize(768);
  EXPECT_TRUE(vnWRITE_TXF(f).empty());
}

}  // namespace

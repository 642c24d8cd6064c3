// Frames of every shape the reader accepts, through a fake device that splits
// rows between reads: byte order, depths, line art, unknown and short heights.
#include <gtest/gtest.h>

#include "fake_device.h"
#include "scan/acquisition/frame_reader.h"

namespace quorvane {
namespace {

using testing::TFakeDevice;

TPage Read(TFakeDevice& device, bool oneBit = false) {
  std::vector<std::uint8_t> staging;
  device.Start();
  return ReadFrame(device, 150, 100, staging, oneBit);
}

struct FrameCase {
  SANE_Frame Format;
  int Depth;
  int BitsPerSample, SamplesPerPixel;
};

class FrameReader : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameReader, PixelsArriveAsThePageStoresThem) {
  const FrameCase c = GetParam();
  TFakeDevice device;
  device.Width = 37;
  device.Height = 23;
  device.Format = c.Format;
  device.Depth = c.Depth;
  device.ReadLimit = 7;
  const TPage page = Read(device);

  ASSERT_EQ(page.Bitmap.Width(), 37);
  ASSERT_EQ(page.Bitmap.Height(), 23);
  EXPECT_EQ(page.Params.BitsPerSample, c.BitsPerSample);
  EXPECT_EQ(page.Params.SamplesPerPixel, c.SamplesPerPixel);
  EXPECT_EQ(page.Params.DpiX, 150);
  EXPECT_EQ(page.Params.DpiY, 100);
  for (int y = 0; y < 23; ++y) {
    for (int x = 0; x < 37; ++x) {
      if (c.Depth == 1) {
        // SANE's 1 is black; the page's 1 is white.
        ASSERT_EQ(page.Bitmap.IsWhite(x, y), (x + y) % 2 == 0) << x << "," << y;
        continue;
      }
      // Grey stays one sample per pixel, colour comes as blue, green, red.
      const int channels = c.Format == SANE_FRAME_RGB ? 3 : 1;
      ASSERT_EQ(page.Bitmap.PixelFormat(), channels == 3 ? pf24RGB : pf8Grey);
      const std::uint8_t* bgr = page.Bitmap.Row(y) + channels * x;
      for (int i = 0; i < channels; ++i) {
        const int deviceChannel = channels == 1 ? 0 : 2 - i;  // the page keeps blue, green, red
        ASSERT_EQ(bgr[i], TFakeDevice::SampleAt(x, y, deviceChannel, c.Format)) << x << "," << y << "," << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, FrameReader,
                         ::testing::Values(FrameCase{SANE_FRAME_GRAY, 1, 1, 1}, FrameCase{SANE_FRAME_GRAY, 8, 8, 1},
                                           FrameCase{SANE_FRAME_GRAY, 16, 8, 1}, FrameCase{SANE_FRAME_RGB, 8, 8, 3},
                                           FrameCase{SANE_FRAME_RGB, 16, 8, 3}));

// Black and white from a device that sends grey or colour: thresholded at half
// brightness (the mean of the samples), line art as it came.
class FrameReaderOneBit : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameReaderOneBit, EveryFrameBecomesABlackAndWhitePage) {
  const FrameCase c = GetParam();
  TFakeDevice device;
  device.Width = 300;  // samples pass 128 and wrap at 256 along a row
  device.Height = 9;
  device.Format = c.Format;
  device.Depth = c.Depth;
  device.ReadLimit = 301;
  const TPage page = Read(device, true);

  ASSERT_EQ(page.Bitmap.PixelFormat(), pf1Bit);
  EXPECT_EQ(page.Params.BitsPerSample, 1);
  EXPECT_EQ(page.Params.SamplesPerPixel, 1);
  const int channels = c.Format == SANE_FRAME_RGB ? 3 : 1;
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 300; ++x) {
      bool white = (x + y) % 2 == 0;
      if (c.Depth != 1) {
        int sum = 0;
        for (int i = 0; i < channels; ++i) sum += TFakeDevice::SampleAt(x, y, i, c.Format);
        white = sum >= 128 * channels;
      }
      ASSERT_EQ(page.Bitmap.IsWhite(x, y), white) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, FrameReaderOneBit,
                         ::testing::Values(FrameCase{SANE_FRAME_GRAY, 1, 1, 1}, FrameCase{SANE_FRAME_GRAY, 8, 1, 1},
                                           FrameCase{SANE_FRAME_GRAY, 16, 1, 1}, FrameCase{SANE_FRAME_RGB, 8, 1, 1}));

TEST(FrameReaderHeight, UnknownHeightGrowsWithTheRows) {
  TFakeDevice device;
  device.HeightAnnounced = false;
  device.Height = 200;
  device.ReadLimit = 1000;
  const TPage page = Read(device);
  EXPECT_EQ(page.Bitmap.Height(), 200);
  EXPECT_EQ(page.Bitmap.Row(199)[0], TFakeDevice::SampleAt(0, 199, 0, SANE_FRAME_GRAY));
}

TEST(FrameReaderHeight, FrameEndingEarlyKeepsTheRowsThatArrived) {
  TFakeDevice device;
  device.Height = 50;
  device.RowsDelivered = 30;
  EXPECT_EQ(Read(device).Bitmap.Height(), 30);
}

TEST(FrameReaderHeight, FrameWithoutRowsIsAnError) {
  TFakeDevice device;
  device.RowsDelivered = 0;
  try {
    Read(device);
    FAIL() << "an empty frame is no page";
  } catch (const TDeviceStatusError& error) {
    EXPECT_EQ(error.Status(), SANE_STATUS_IO_ERROR);
  }
}

}  // namespace
}  // namespace quorvane

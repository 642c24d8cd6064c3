// Text recognition on a station without the package quorvane-ocr: its own
// test program, since the module is looked for once per process.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "scan/ocr/ocr_engine.h"

namespace quorvane {
namespace {

TEST(OcrEngineMissingTest, NamesThePackageThatBringsTheModule) {
  qputenv("QUORVANE_OCR_MODULE", "/nonexistent/quorvane/quorvane-ocr.so");
  QString error;
  EXPECT_EQ(LoadOcrEngine(&error), nullptr);
  EXPECT_TRUE(error.contains(QStringLiteral("das Paket \"quorvane-ocr\""))) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/quorvane/quorvane-ocr.so"))) << error.toStdString();
  // Orientation says the same instead of turning pages.
  EXPECT_EQ(MakeOrientationDetector()->LoadError(), error);
}

}  // namespace
}  // namespace quorvane

// The order in which an image folder's files arrive as pages: numbers by
// value whatever the locale, and a list of files as it was given.
#include "scan/acquisition/image_folder_source.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <vector>

#include "scan/acquisition/natural_order.h"

namespace quorvane {
namespace {

struct OrderCase {
  const char* before;
  const char* after;
};

class NaturalOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(NaturalOrderTest, PutsTheFirstNameFirst) {
  const QString before = QString::fromUtf8(GetParam().before);
  const QString after = QString::fromUtf8(GetParam().after);
  EXPECT_TRUE(NaturallyBefore(before, after));
  EXPECT_FALSE(NaturallyBefore(after, before));
}

INSTANTIATE_TEST_SUITE_P(Names, NaturalOrderTest,
                         ::testing::Values(OrderCase{"2.png", "10.png"}, OrderCase{"Scan 9.tif", "Scan 10.tif"},
                                           OrderCase{"seite2-3.png", "seite2-10.png"}, OrderCase{"a.png", "a1.png"},
                                           OrderCase{"1.png", "a.png"}, OrderCase{"apfel.png", "Birne.png"},
                                           OrderCase{"99999999999999999999.png", "100000000000000000000.png"},
                                           // Same value, same text: still a fixed order.
                                           OrderCase{"007.png", "7.png"}, OrderCase{"A.png", "a.png"}));

// Pages one pixel high, told apart by their width.
void WritePbm(const QString& path, int width) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QStringLiteral("P1\n%1 1\n%2\n").arg(width).arg(QStringLiteral("0 ").repeated(width)).toLatin1());
}

std::vector<int> PageWidths(TImageFolderSource& source) {
  std::vector<int> widths;
  source.Prepare(TScanSettings{});
  source.Acquire([&widths](TPage&& page) { widths.push_back(page.Bitmap.Width()); });
  return widths;
}

class ImageFolderOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    // The C locale compares by code points; the order must not depend on it.
    QLocale::setDefault(QLocale::c());
    WritePbm(Path("10.pbm"), 10);
    WritePbm(Path("2.pbm"), 2);
    WritePbm(Path("1.pbm"), 1);
    WritePbm(Path("Seite 3.pbm"), 3);
  }
  void TearDown() override { QLocale::setDefault(QLocale::system()); }
  QString Path(const QString& name) const { return folder_.filePath(name); }

  QTemporaryDir folder_;
};

TEST_F(ImageFolderOrder, AFolderGivesItsFilesWithNumbersByValue) {
  TImageFolderSource source(folder_.path());
  EXPECT_EQ(PageWidths(source), (std::vector<int>{1, 2, 10, 3}));
}

TEST_F(ImageFolderOrder, AListOfFilesKeepsItsOrderAndSortsOnlyItsFolders) {
  ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("stapel")));
  WritePbm(Path("stapel/20.pbm"), 20);
  WritePbm(Path("stapel/4.pbm"), 4);
  TImageFolderSource source(QStringList{Path("10.pbm"), Path("stapel"), Path("2.pbm")});
  EXPECT_EQ(PageWidths(source), (std::vector<int>{10, 4, 20, 2}));
}

}  // namespace
}  // namespace quorvane

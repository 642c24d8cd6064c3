// The upright worker on several threads: pages finish in any order, the job
// takes them back in the order it handed them over.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "business_pages.h"
#include "fed_sheets.h"
#include "scan/ocr/upright_worker.h"

namespace quorvane {
namespace {

TEST(UprightWorker, PagesComeBackInTheOrderHandedOverWhateverTheThreads) {
  // Straight sheets take no time, leaning ones a while: on several threads they finish out of order.
  const std::vector<double> leans = {3, 0, 0, -2.5, 0, 1.5, 0, 0};
  const test::TDrawnPage drawn = test::DrawBusinessPage(test::TBusinessPage::Letter, pf1Bit);
  for (const int threads : {1, 3}) {
    SCOPED_TRACE(threads);
    TUprightWorker worker({false, true}, nullptr, threads);
    std::vector<std::shared_ptr<TStoredPage>> handed;
    for (std::size_t i = 0; i < leans.size(); ++i) {
      TPage page{test::FedSheet(drawn.Bitmap, 0, leans[i]), {}};
      page.Params.DpiX = page.Params.DpiY = 300;
      handed.push_back(std::make_shared<TStoredPage>(std::move(page)));
      worker.Add(handed.back(), static_cast<int>(i) + 1);
    }
    std::vector<TUprightWorker::TDone> done;
    while (worker.Outstanding() > 0) {
      worker.WaitForDone(100);
      for (TUprightWorker::TDone& page : worker.TakeDone()) done.push_back(std::move(page));
    }
    ASSERT_EQ(done.size(), leans.size());
    for (std::size_t i = 0; i < leans.size(); ++i) {
      EXPECT_EQ(done[i].page, handed[i]) << "page " << i + 1;
      EXPECT_EQ(done[i].upright.has_value(), leans[i] != 0) << "page " << i + 1;
      if (leans[i] != 0) {
        ASSERT_FALSE(done[i].log.isEmpty());
        EXPECT_TRUE(done[i].log.front().startsWith(QStringLiteral("Seite %1 um").arg(i + 1)));
      }
    }
  }
}

}  // namespace
}  // namespace quorvane

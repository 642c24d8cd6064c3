#include "scan/job/scan_job_texts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

#include "scan/acquisition/acquisition_error.h"

namespace quorvane::job_texts {
namespace {

// What the user reads of an error no step expected: German, never the system's English words.
TEST(ErrorText, SpeaksGermanForSystemAndMemoryErrors) {
  EXPECT_EQ(ErrorText(std::system_error(ENOSPC, std::generic_category(), "write /tmp/x")),
            QStringLiteral("Der Datentr\u00e4ger ist voll."));
  EXPECT_EQ(ErrorText(std::system_error(EACCES, std::generic_category())), QStringLiteral("Keine Berechtigung."));
  EXPECT_EQ(ErrorText(std::bad_alloc()),
            QStringLiteral("Der Arbeitsspeicher reicht f\u00fcr diesen Schritt nicht aus."));
  const TAcquisitionError acquisition(TAcquisitionErrorKind::DeviceError, QStringLiteral("Papierstau"));
  EXPECT_EQ(ErrorText(acquisition), acquisition.Message());
  // The program's own errors are German already and name their file.
  EXPECT_EQ(ErrorText(std::runtime_error("Die Seitendatei \u201e/a/1.qvp\u201c ist besch\u00e4digt.")),
            QStringLiteral("Die Seitendatei \u201e/a/1.qvp\u201c ist besch\u00e4digt."));
}

}  // namespace
}  // namespace quorvane::job_texts

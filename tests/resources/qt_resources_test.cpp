// The pictures linked in as Qt resources read back with the bytes of the committed files.

#include <QFile>
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "tests/resources/file_bytes.h"

namespace resources_test {
namespace {

struct ResourceCase {
  const char* resource;
  const char* file;  // below resources/
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ResourceCase. Without it a failing case would be printed as the raw bytes of two pointers.
void PrintTo(const ResourceCase& c, std::ostream* out) { *out << c.resource; }

class QtResource : public ::testing::TestWithParam<ResourceCase> {};

TEST_P(QtResource, ReadsTheCommittedBytes) {
  QFile resource(GetParam().resource);
  ASSERT_TRUE(resource.open(QIODevice::ReadOnly)) << GetParam().resource << " is not linked in";
  const QByteArray data = resource.readAll();
  // The two names are held separately because they need not match: kurswandler-256.png is read
  // from the icons folder under another name.
  const Bytes committed = ReadBytes(kResourcesDir / GetParam().file);
  // The sizes are compared on their own so that a mismatch shows both numbers; the comparison of
  // the contents only yields true or false and never dumps a picture into the log.
  EXPECT_EQ(std::size_t(data.size()), committed.size());
  EXPECT_TRUE(Bytes(data.begin(), data.end()) == committed);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, QtResource,
    ::testing::Values(ResourceCase{":/resources/geld.jpg", "geld.jpg"},
                      ResourceCase{":/resources/BBRETRY.bmp", "BBRETRY.bmp"},
                      ResourceCase{":/resources/BBHELP.bmp", "BBHELP.bmp"},
                      ResourceCase{":/resources/BBCLOSE.bmp", "BBCLOSE.bmp"},
                      ResourceCase{":/resources/MAINICON.ico", "MAINICON.ico"},
                      ResourceCase{":/resources/kurswandler-16.bmp", "kurswandler-16.bmp"},
                      ResourceCase{":/resources/kurswandler-32.bmp", "kurswandler-32.bmp"},
                      ResourceCase{":/resources/kurswandler-48.bmp", "kurswandler-48.bmp"},
                      ResourceCase{":/resources/kurswandler-256.png", "icons/hicolor/256x256/apps/kurswandler.png"}),
    [](const ::testing::TestParamInfo<ResourceCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names and needs them
      // unique: ":/resources/kurswandler-16.bmp" becomes "kurswandler_16_bmp".
      std::string name = std::string(info.param.resource).substr(std::string(":/resources/").size());
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
}  // namespace resources_test

// The maker, run into an empty folder, writes exactly the committed pictures: every file it
// makes is committed with the same bytes, and no committed picture is left unmade.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/resources/file_bytes.h"

namespace resources_test {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed again at the end.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "kw-resources-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

int RunMaker(const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(KW_RESOURCE_MAKER)};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Paths of the picture files below a folder, relative to it; the maker's sources are not pictures.
std::set<std::string> PictureFiles(const fs::path& root) {
  static const std::set<std::string> kPictureExtensions = {".jpg", ".bmp", ".ico", ".png", ".svg"};
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && kPictureExtensions.count(entry.path().extension().string()))
      files.insert(fs::relative(entry.path(), root).generic_string());
  return files;
}

TEST(Maker, RemakesTheCommittedFilesByteForByte) {
  TemporaryFolder out;
  ASSERT_EQ(RunMaker({out.path().string()}), 0);
  const std::set<std::string> made = PictureFiles(out.path());
  EXPECT_EQ(made, PictureFiles(kResourcesDir)) << "made and committed pictures differ in name";
  for (const std::string& name : made) {
    SCOPED_TRACE(name);
    const Bytes fresh = ReadBytes(out.path() / name);
    ASSERT_TRUE(fs::exists(kResourcesDir / name));
    const Bytes committed = ReadBytes(kResourcesDir / name);
    EXPECT_EQ(fresh.size(), committed.size());
    EXPECT_TRUE(fresh == committed) << "contents differ: run scripts/make-resources";
  }
}

TEST(Maker, RefusesAMissingOrExtraArgumentAndAnUnwritableFolder) {
  EXPECT_EQ(RunMaker({}), 2);
  EXPECT_EQ(RunMaker({"a", "b"}), 2);
  TemporaryFolder out;
  const fs::path blocked = out.path() / "file";
  std::ofstream(blocked) << "not a folder";
  EXPECT_EQ(RunMaker({(blocked / "sub").string()}), 1);
}

}  // namespace
}  // namespace resources_test
